// Where this program is, and what of its kit runs here: a product's build starts from the kit
// beside the program, and its previews are Linux programs, of use only where the tool itself
// runs on Linux.
#pragma once

#include <string>

namespace platform {

// The path of this program's own file, as the system started it.
std::string this_program();

// Whether the previews of the kit (Linux programs on winsim) run where this program runs.
bool previews_run_here();

}  // namespace platform
