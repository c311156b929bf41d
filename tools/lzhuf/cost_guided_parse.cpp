// Chooses literals and match lengths block by block as the cheapest path through the block,
// pricing each symbol with the adaptive code's counts at the start of the block. The code
// moves slowly, so a recent snapshot prices the next few hundred symbols well.
#include <algorithm>

#include "cheapest_path.h"
#include "parse.h"

namespace lzhuf {

std::vector<Choice> parse_cost_guided(std::span<const std::uint8_t> text, const MatchTable& table,
                                      const GuidedSteps& steps, StreamWriter& out, std::size_t stop) {
    const std::size_t input_length = text.size() - ring_prefill;
    stop = std::min(stop, input_length);
    CheapestPath path(text, table, steps.long_enough);
    std::vector<Choice> choices;
    std::size_t start = 0;
    while (start < stop) {
        const Prices prices = current_prices(out.code());
        const std::size_t block_end = std::min(input_length, start + steps.block_length);
        const std::size_t horizon = std::min(input_length, block_end + steps.lookahead);
        std::size_t first_new = choices.size();
        path.append(start, block_end, horizon, [&](std::size_t) -> const Prices& { return prices; }, choices);
        for (; first_new < choices.size(); ++first_new) {
            put_choice(out, text, start, choices[first_new]);
            start += choices[first_new].length;
        }
    }
    return choices;
}

}  // namespace lzhuf
