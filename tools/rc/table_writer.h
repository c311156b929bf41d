// Writes the C++ source that holds the resources and registers them as the program's
// module resources before main runs.
#pragma once

#include <string>
#include <vector>

#include "script_compiler.h"

namespace rc {

std::string write_table_source(const std::vector<CompiledResource>& resources, const std::string& script_path);

}  // namespace rc
