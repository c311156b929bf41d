// The installer's preview on winsim: `out/setup` runs the installer with the resources of the
// setup.exe beside it, the very program users get.
#include "session/entry.h"

int main() { return winsim::session::run_program(WinMain); }
