#include "match_table.h"

#include "stream_format.h"

namespace lzhuf {

MatchTable find_all_matches(std::span<const std::uint8_t> text, unsigned max_depth) {
    MatchTable table;
    MatchFinder finder(text, ring_prefill, max_depth);
    table.first.reserve(text.size() - ring_prefill + 1);
    for (std::size_t pos = ring_prefill; pos < text.size(); ++pos) {
        table.first.push_back(static_cast<std::uint32_t>(table.matches.size()));
        finder.find(pos, table.matches);
    }
    table.first.push_back(static_cast<std::uint32_t>(table.matches.size()));
    return table;
}

}  // namespace lzhuf
