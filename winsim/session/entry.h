// The start of a winsim program: prepares the simulated machine, the display, the clock
// and the scripted user, registers the system and common controls' window classes, then
// runs WinMain.
#pragma once

namespace winsim::session {

// Everything a program needs before its WinMain runs.
void prepare_session();

// prepare_session, the registry's check, WinMain with the module handle and the default show
// command, and the scripted user's last word; answers the process exit code (78 when the
// registry cannot be read, and WinMain never runs).
int run_program();

}  // namespace winsim::session
