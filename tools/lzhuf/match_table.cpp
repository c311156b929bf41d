#include "match_table.h"

#include <algorithm>

namespace lzhuf {

MatchTable find_all_matches(std::span<const std::uint8_t> text, unsigned long_enough, const Stretch& stretch) {
    MatchTable table;
    MatchFinder finder(text, stretch.first, ring_size, stretch.history);
    table.first.reserve(text.size() - stretch.first + 1);
    std::size_t covered = stretch.covered;  // positions before this lie inside a match taken whole
    for (std::size_t pos = stretch.first; pos < text.size(); ++pos) {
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

std::size_t covered_at(const MatchTable& table, const Stretch& stretch, std::size_t offset, unsigned long_enough) {
    // Only positions outside such a match have matches, and none is longer than max_match.
    std::size_t covered = stretch.covered;
    for (std::size_t at = offset > max_match ? offset - max_match : 0; at < offset; ++at) {
        const std::span<const Match> matches = table.at(at);
        if (!matches.empty() && matches.back().length >= long_enough)
            covered = std::max(covered, stretch.first + at + matches.back().length);
    }
    return covered;
}

}  // namespace lzhuf
