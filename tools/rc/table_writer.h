// Writes the C++ source that holds the resources and registers them as the program's
// module resources before main runs.
#pragma once

#include <string>
#include <vector>

#include "script_compiler.h"

namespace rc {

std::string write_table_source(const std::vector<CompiledResource>& resources, const std::string& script_path);

// The same table with each resource's bytes defined elsewhere, as `<data_symbol><index>`
// (an object file written beside it), so that no byte of data passes through the compiler.
std::string write_table_source(const std::vector<CompiledResource>& resources, const std::string& script_path,
                               const std::string& data_symbol);

}  // namespace rc
