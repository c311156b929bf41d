// The cheapest way through a stretch of input under given prices: every literal, every
// match at its nearest distance for every length it can take, priced by the symbol's code
// and the position code it really gets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "choices.h"
#include "match_table.h"

namespace lzhuf {

class CheapestPath {
public:
    // A match at least `long_enough` bytes long is taken without weighing the positions it
    // covers, which saves most of the work on runs; above max_match nothing is skipped.
    CheapestPath(std::span<const std::uint8_t> text, const MatchTable& table, unsigned long_enough)
        : text_(text), table_(table), long_enough_(long_enough) {}

    // Finds the cheapest path from input offset `start` to `horizon`, with the prices
    // `prices_at(offset)` gives, and appends its choices up to the first one that reaches
    // `block_end` or beyond. Answers the offset after the last choice appended. Looking
    // past the block keeps where it ends from bending the choices inside it.
    template <class PricesAt>
    std::size_t append(std::size_t start, std::size_t block_end, std::size_t horizon, PricesAt prices_at,
                       std::vector<Choice>& out);

private:
    struct Step {
        std::uint32_t cost = std::numeric_limits<std::uint32_t>::max();  // from `start`, scaled bits
        Choice how{0, 0};                                                 // the last choice to here
    };

    template <class PricesAt>
    void weigh(std::size_t start, std::size_t horizon, PricesAt prices_at);
    std::size_t commit(std::size_t start, std::size_t block_end, std::size_t horizon, std::vector<Choice>& out);

    std::span<const std::uint8_t> text_;
    const MatchTable& table_;
    unsigned long_enough_;
    std::vector<Step> steps_;  // steps_[i]: the cheapest way to start + i
    std::vector<Choice> path_;
};

template <class PricesAt>
std::size_t CheapestPath::append(std::size_t start, std::size_t block_end, std::size_t horizon,
                                 PricesAt prices_at, std::vector<Choice>& out) {
    weigh(start, horizon, prices_at);
    return commit(start, block_end, horizon, out);
}

template <class PricesAt>
void CheapestPath::weigh(std::size_t start, std::size_t horizon, PricesAt prices_at) {
    steps_.assign(horizon - start + 1, Step{});
    steps_[0].cost = 0;
    std::size_t covered = start;  // offsets before this lie inside a match taken whole
    for (std::size_t at = start; at < horizon; ++at) {
        const std::uint32_t here = steps_[at - start].cost;
        if (at < covered || here == std::numeric_limits<std::uint32_t>::max()) continue;
        const Prices& prices = prices_at(at);
        Step& next = steps_[at - start + 1];
        const std::uint32_t literal = here + prices[text_[ring_prefill + at]];
        if (literal <= next.cost) next = {literal, {1, 0}};
        // On equal cost the later, shorter step wins, which keeps long matches early.
        unsigned shortest = min_match;
        for (const Match match : table_.at(at)) {
            const std::uint32_t position = here + position_cost(match.distance - 1u) * price_scale;
            const unsigned longest = static_cast<unsigned>(std::min<std::size_t>(match.length, horizon - at));
            for (unsigned length = shortest; length <= longest; ++length) {
                // Written without a branch: which way it goes is as good as random.
                const Step candidate{position + prices[first_length_symbol + length],
                                     {static_cast<std::uint16_t>(length), match.distance}};
                Step& end = steps_[at - start + length];
                end = candidate.cost <= end.cost ? candidate : end;
            }
            shortest = match.length + 1u;
            if (longest >= long_enough_) covered = at + longest;
        }
    }
}

}  // namespace lzhuf
