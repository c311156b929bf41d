#include "machine/name_index.h"

#include <algorithm>

#include "machine/code_page.h"

namespace winsim::machine {

void NameIndex::add(std::string_view host_name) {
    std::optional<std::string> ansi = utf8_to_ansi(host_name);
    if (!ansi) return;
    std::vector<std::string>& names = spellings_[ansi_fold(*ansi)];
    auto at = std::lower_bound(names.begin(), names.end(), host_name);
    if (at == names.end() || *at != host_name) names.insert(at, std::string(host_name));
}

void NameIndex::remove(std::string_view host_name) {
    std::optional<std::string> ansi = utf8_to_ansi(host_name);
    if (!ansi) return;
    auto found = spellings_.find(ansi_fold(*ansi));
    if (found == spellings_.end()) return;
    std::vector<std::string>& names = found->second;
    auto at = std::lower_bound(names.begin(), names.end(), host_name);
    if (at != names.end() && *at == host_name) names.erase(at);
    if (names.empty()) spellings_.erase(found);
}

std::optional<std::string> NameIndex::first_match(std::string_view ansi_name) const {
    auto found = spellings_.find(ansi_fold(ansi_name));
    if (found == spellings_.end()) return std::nullopt;
    return found->second.front();
}

}  // namespace winsim::machine
