// The resources' bytes as a relocatable object of the host's own format, for the winsim
// program: written directly, a piece at a time, because a compiler or assembler given the
// bytes would hold them all, and a payload may be gigabytes.
#pragma once

#include <string>
#include <vector>

#include "script_compiler.h"

namespace build {

// Writes `path`, an object that defines `<symbol><i>` as the bytes of resource i, aligned
// to 8. Throws BuildError.
void write_elf_data_object(const std::string& path, const std::vector<rc::CompiledResource>& resources,
                           const std::string& symbol);

}  // namespace build
