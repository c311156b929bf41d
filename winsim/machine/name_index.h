// The names of one host folder by their Windows spelling folded to one case, so that a name
// is found without regard to case in a time that does not grow with the folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace winsim::machine {

class NameIndex {
public:
    // Host names are UTF-8; a name the ANSI code page cannot spell is left out, as no Windows
    // path can name it. Adding a name twice or removing one that is absent changes nothing.
    void add(std::string_view host_name);
    void remove(std::string_view host_name);

    // Among the host names that spell `ansi_name` without regard to case, the first in byte
    // order; null when there is none.
    std::optional<std::string> first_match(std::string_view ansi_name) const;

private:
    // Folded ANSI spelling -> the host names that fold to it, in byte order (nearly always one).
    std::unordered_map<std::string, std::vector<std::string>> spellings_;
};

}  // namespace winsim::machine
