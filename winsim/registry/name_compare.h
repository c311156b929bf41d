// Key and value names compare without regard to case, as the registry does, and keep
// their spelling. Names are Windows-1252 bytes, folded as the machine's code page folds them.
#pragma once

#include <string_view>

namespace winsim::registry {

bool names_equal(std::string_view a, std::string_view b);

struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace winsim::registry
