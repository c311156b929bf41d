// The resources as a COFF object for the Windows program: the resource directory and the
// data after it, written directly a piece at a time. windres reads every data file whole, and
// the linker reads the whole of an output section named .rsrc to merge the resource
// directories in it; a payload of a gigabyte would cost gigabytes there. So the sections are
// named .tres, which the linker lays out like any other data, and the program's section is
// given its name and its place in the header after the link.
#pragma once

#include <string>
#include <vector>

#include "script_compiler.h"

namespace build {

// The section the linker makes of the object, and the directory's symbol, which the link
// names as a root so that unused sections' collection keeps the resources.
inline const char* const RESOURCE_SECTION = ".tres";
inline const char* const RESOURCE_DIRECTORY_SYMBOL = "tarrowin_resource_directory";

// Writes `path`, an i386 COFF object whose sections .tres$01 (the directory, each data entry
// relocated to its data) and .tres$02 (the data) the linker joins into the section .tres.
// Throws BuildError.
void write_coff_resource_object(const std::string& path, const std::vector<rc::CompiledResource>& resources);

// Makes the linked program's section .tres its resource section: named .rsrc and named by the
// optional header's resource table entry. Throws BuildError when the program has no such
// section or has a resource section already.
void adopt_resource_section(const std::string& program);

}  // namespace build
