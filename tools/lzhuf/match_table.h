// Every input position's matches, found once before the parses that weigh them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "match_finder.h"
#include "stream_format.h"

namespace lzhuf {

struct MatchTable {
    std::vector<Match> matches;
    std::vector<std::size_t> first;  // matches of input offset i: [first[i], first[i + 1])

    std::span<const Match> at(std::size_t offset) const {
        return {matches.data() + first[offset], matches.data() + first[offset + 1]};
    }
};

// Where the table's input starts in `text`, when a long input is encoded a stretch at a
// time: the stretch's first byte, how many positions before it matches may start at (see
// MatchFinder), and the end of a match taken whole that began before the stretch.
struct Stretch {
    std::size_t first = ring_prefill;
    std::size_t history = max_match;
    std::size_t covered = 0;  // a text offset
};

// `text` holds the ring's prefilled spaces, then the input (or, for a later stretch, the
// ring's bytes before it, then the stretch). The positions inside a match of `long_enough`
// bytes or more, which a parse takes whole, get no matches of their own (above max_match:
// every position gets its matches). Input offsets count from `stretch.first`.
MatchTable find_all_matches(std::span<const std::uint8_t> text, unsigned long_enough, const Stretch& stretch = {});

// The text offset up to which positions from input offset `offset` on lie inside a match
// taken whole that starts before it: where a table for the input from there begins.
std::size_t covered_at(const MatchTable& table, const Stretch& stretch, std::size_t offset, unsigned long_enough);

}  // namespace lzhuf
