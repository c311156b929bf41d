// Prices each stretch of input with the counts the adaptive code really had there in the
// previous parse, parses again, and repeats while the stream shrinks. A parse decided with
// the code's state at each block start cannot see how its own choices will move the code;
// the replay of a whole parse can.
#include <algorithm>

#include "cheapest_path.h"
#include "parse.h"

namespace lzhuf {
namespace {

constexpr std::size_t row_length = 512;  // input offsets that share one row of prices
constexpr std::size_t block_length = iterated_steps.block_length;
constexpr std::size_t lookahead = iterated_steps.lookahead;
constexpr unsigned max_passes = 4;

std::vector<Choice> parse_with_rows(std::span<const std::uint8_t> text, const MatchTable& table,
                                    const std::vector<Prices>& rows, std::size_t stop) {
    const std::size_t input_length = text.size() - ring_prefill;
    stop = std::min(stop, input_length);
    CheapestPath path(text, table, max_match + 1);
    std::vector<Choice> choices;
    std::size_t start = 0;
    while (start < stop) {
        const std::size_t block_end = std::min(input_length, start + block_length);
        const std::size_t horizon = std::min(input_length, block_end + lookahead);
        start = path.append(start, block_end, horizon,
                            [&](std::size_t at) -> const Prices& { return rows[at / row_length]; }, choices);
    }
    return choices;
}

}  // namespace

std::vector<Choice> parse_iterated(std::span<const std::uint8_t> text, const MatchTable& table,
                                   std::vector<Choice> seed, const StreamWriter& from, std::size_t stop) {
    std::vector<Prices> rows;
    std::vector<Prices> next_rows;
    std::uint64_t best_bits = replay_choices(text, seed, row_length, rows, from);
    std::vector<Choice> best = std::move(seed);
    for (unsigned pass = 0; pass < max_passes; ++pass) {
        std::vector<Choice> choices = parse_with_rows(text, table, rows, stop);
        const std::uint64_t bits = replay_choices(text, choices, row_length, next_rows, from);
        if (bits >= best_bits) break;
        best_bits = bits;
        best = std::move(choices);
        rows.swap(next_rows);
    }
    return best;
}

}  // namespace lzhuf
