#include "match_table.h"

#include "stream_format.h"

namespace lzhuf {

MatchTable find_all_matches(std::span<const std::uint8_t> text, unsigned long_enough) {
    MatchTable table;
    MatchFinder finder(text, ring_prefill, ring_size);
    table.first.reserve(text.size() - ring_prefill + 1);
    std::size_t covered = 0;  // positions before this lie inside a match taken whole
    for (std::size_t pos = ring_prefill; pos < text.size(); ++pos) {
        table.first.push_back(table.matches.size());
        if (pos < covered) {
            finder.skip(pos);
            continue;
        }
        const std::size_t before = table.matches.size();
        finder.find(pos, table.matches);
        if (table.matches.size() > before && table.matches.back().length >= long_enough)
            covered = pos + table.matches.back().length;
    }
    table.first.push_back(table.matches.size());
    return table;
}

}  // namespace lzhuf
