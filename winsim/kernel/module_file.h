// The program's own module read from a Windows program: its resource section, as the
// loader would map it, becomes the resources FindResourceA and the rest find. A winsim
// program so runs the very resources of the program users get.
#pragma once

#include <string>
#include <vector>

namespace winsim::kernel {

// Maps the Windows program at the host path `path` and makes its resources the module's; false,
// with `error` saying why, when it is no Windows program or its resources cannot be read.
bool load_module_file(const std::string& path, std::string& error);

// The same for a program held in memory; `name` stands for it in messages.
bool load_module_image(std::vector<unsigned char> program, const std::string& name, std::string& error);

}  // namespace winsim::kernel
