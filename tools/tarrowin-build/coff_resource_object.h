// The resources as a COFF object for the Windows program: the resource directory that the
// linker makes the program's .rsrc section of, and the data laid after it, written directly a
// piece at a time. windres reads every data file whole and the linker holds a section
// with relocations whole, so a payload of a gigabyte would cost gigabytes there.
#pragma once

#include <string>
#include <vector>

#include "script_compiler.h"

namespace build {

// Writes `path`, an i386 COFF object whose sections .rsrc$01 (the directory, each data
// entry relocated to its data) and .rsrc$02 (the data, in pieces of one size) the linker
// joins into the program's resources. Throws BuildError.
void write_coff_resource_object(const std::string& path, const std::vector<rc::CompiledResource>& resources);

}  // namespace build
