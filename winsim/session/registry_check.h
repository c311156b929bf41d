// Before a program starts: the machine's registry must read, or the program does not run.
// Checked before the first window opens, so that an unreadable file stops the program at
// its door instead of from inside one of its window procedures.
#pragma once

namespace winsim::session {

// Reads the registry of the machine. When a file cannot be read, says why on standard
// error and, when `show_box` (someone sees the screen), in a message box as well, then
// answers false.
bool registry_ready(bool show_box);

}  // namespace winsim::session
