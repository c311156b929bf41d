// The ways of splitting the input into literals and matches. `text` holds the ring's
// prefilled spaces, then the input from index ring_prefill on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "choices.h"
#include "match_table.h"
#include "stream_writer.h"

namespace lzhuf {

// The published encoder's choice, written as a stream.
std::vector<std::uint8_t> greedy_stream(std::span<const std::uint8_t> text);

// How the cost-guided parse goes through the input.
struct GuidedSteps {
    std::size_t block_length;  // input offsets decided under one snapshot of the code
    std::size_t lookahead;     // how far past the block the path is followed
    unsigned long_enough;      // matches this long are taken whole (above max_match: none)
};

// Block by block under the code's current counts; codes the choices into `out` as it goes.
std::vector<Choice> parse_cost_guided(std::span<const std::uint8_t> text, const MatchTable& table,
                                      const GuidedSteps& steps, StreamWriter& out);

// Starting from `seed`, parses again under the counts each stretch really met, as long
// as that pays; answers the parse with the shortest stream.
std::vector<Choice> parse_iterated(std::span<const std::uint8_t> text, const MatchTable& table,
                                   std::vector<Choice> seed);

}  // namespace lzhuf
