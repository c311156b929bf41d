// The start of a winsim program: prepares the simulated machine, the display, the clock
// and the scripted user, registers the system and common controls' window classes, then
// runs WinMain.
#pragma once

#include <windows.h>

#include <string>

namespace winsim::session {

// The exit code of a program whose Windows program cannot be read; it never starts.
const int kNoProgramExit = 66;

// Everything a program needs before its WinMain runs.
void prepare_session();

// The host file of this program's own executable, and a file named `name` beside it.
std::string own_executable();
std::string beside_own_executable(const std::string& name);

// Makes the Windows program at `path` this program's module, whose resources it runs with;
// false, with the reason on standard error, when it cannot be read as one.
bool take_module_file(const std::string& path);

// The program's WinMain, which its main() names so that the linker takes it from the program's
// own libraries.
using ProgramEntry = int(WINAPI*)(HINSTANCE, HINSTANCE, LPSTR, int);

// prepare_session, the registry's check, WinMain with the module handle and the default show
// command, and the scripted user's last word; answers the process exit code (78 when the
// registry cannot be read, and WinMain never runs). A program that links its resources runs
// with them; any other runs the resources of its Windows program, the file of its own name
// with ".exe" beside it (out/setup runs out/setup.exe), and ends with kNoProgramExit when
// there is none.
int run_program(ProgramEntry win_main);

}  // namespace winsim::session
