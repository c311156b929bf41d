// The packing's progress on a terminal: one line, rewritten in place, of the files and
// bytes done and the speed. Nothing at all when the output is no terminal, so that logs
// and pipes get only what matters.
#pragma once

#include <cstdio>
#include <functional>

#include "product_pack.h"

namespace pack {

// A progress report writing to `out`, or an empty one when `out` is no terminal.
std::function<void(const PackProgress&)> terminal_progress(std::FILE* out);

}  // namespace pack
