// The ways of splitting the input into literals and matches. `text` holds the ring's
// prefilled spaces, then the input from index ring_prefill on.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "choices.h"
#include "match_table.h"
#include "stream_writer.h"

namespace lzhuf {

// Where a parse stops: at the first choice that reaches this input offset or beyond, or at
// the end of the input the text holds.
inline constexpr std::size_t whole_input = std::numeric_limits<std::size_t>::max();

// The published encoder's choice, written as a stream.
std::vector<std::uint8_t> greedy_stream(std::span<const std::uint8_t> text);

// The same choice coded into `out` for the input of `stretch` (see find_all_matches) up
// to `stop`; answers the input offset after the last choice.
std::size_t greedy_parse(std::span<const std::uint8_t> text, const Stretch& stretch, std::size_t stop,
                         StreamWriter& out);

// How the cost-guided parse goes through the input.
struct GuidedSteps {
    std::size_t block_length;  // input offsets decided under one snapshot of the code
    std::size_t lookahead;     // how far past the block the path is followed
    unsigned long_enough;      // matches this long are taken whole (above max_match: none)
};

// The parse again under replayed prices: its blocks are long (a path search each, bounding
// its memory), and it weighs every offset.
inline constexpr GuidedSteps iterated_steps{std::size_t{1} << 16, 512, max_match + 1};

// Block by block under the code's current counts; codes the choices into `out` as it goes,
// up to `stop`.
std::vector<Choice> parse_cost_guided(std::span<const std::uint8_t> text, const MatchTable& table,
                                      const GuidedSteps& steps, StreamWriter& out, std::size_t stop = whole_input);

// Starting from `seed`, parses again under the counts each stretch really met, as long
// as that pays; answers the parse with the shortest stream. The code starts as `from`
// left it; the parse goes up to `stop`.
std::vector<Choice> parse_iterated(std::span<const std::uint8_t> text, const MatchTable& table,
                                   std::vector<Choice> seed, const StreamWriter& from = StreamWriter(),
                                   std::size_t stop = whole_input);

}  // namespace lzhuf
