// A winsim program's main(): the session's start, then the program's WinMain.
#include "session/entry.h"

int main() { return winsim::session::run_program(WinMain); }
