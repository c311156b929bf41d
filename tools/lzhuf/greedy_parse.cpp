// The published encoder's choice: the longest match wherever one of 3 bytes or more exists,
// the nearest on ties, otherwise a literal.
#include <algorithm>
#include <vector>

#include "match_finder.h"
#include "parse.h"
#include "stream_writer.h"

namespace lzhuf {

std::size_t greedy_parse(std::span<const std::uint8_t> text, const Stretch& stretch, std::size_t stop,
                         StreamWriter& out) {
    MatchFinder finder(text, stretch.first, ring_size, stretch.history);
    std::vector<Match> matches;
    std::size_t pos = stretch.first;
    const std::size_t end = stop == whole_input ? text.size() : std::min(text.size(), stretch.first + stop);
    while (pos < end) {
        matches.clear();
        finder.find(pos, matches);
        if (matches.empty()) {
            out.put_literal(text[pos]);
            ++pos;
            continue;
        }
        Match longest = matches.back();
        out.put_match(longest.length, longest.distance);
        for (std::size_t match_end = pos + longest.length; ++pos < match_end;) finder.skip(pos);
    }
    return pos - stretch.first;
}

std::vector<std::uint8_t> greedy_stream(std::span<const std::uint8_t> text) {
    StreamWriter out;
    greedy_parse(text, Stretch{}, whole_input, out);
    return out.finish();
}

}  // namespace lzhuf
