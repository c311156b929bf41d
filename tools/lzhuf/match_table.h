// Every input position's matches, found once before the parses that weigh them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "match_finder.h"

namespace lzhuf {

struct MatchTable {
    std::vector<Match> matches;
    std::vector<std::size_t> first;  // matches of input offset i: [first[i], first[i + 1])

    std::span<const Match> at(std::size_t offset) const {
        return {matches.data() + first[offset], matches.data() + first[offset + 1]};
    }
};

// `text` holds the ring's prefilled spaces, then the input. The positions inside a match of
// `long_enough` bytes or more, which a parse takes whole, get no matches of their own
// (above max_match: every position gets its matches).
MatchTable find_all_matches(std::span<const std::uint8_t> text, unsigned long_enough);

}  // namespace lzhuf
