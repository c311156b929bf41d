#include "lzhuf_encoder.h"

#include <algorithm>

#include "parse.h"
#include "stream_format.h"

namespace lzhuf {
namespace {

// The standard setting takes the longest matches whole (on runs, weighing every offset they
// cover costs more time than the little it saves) and follows the path only a little past
// each block, which weighs most offsets once instead of twice at no cost in size on the
// example's files. The best setting weighs every offset and looks further ahead.
constexpr GuidedSteps standard_steps{512, 128, max_match};
constexpr GuidedSteps best_steps{512, 512, max_match + 1};

// The ring's prefilled spaces before the input, so that matches may reach into them.
std::vector<std::uint8_t> text_with_prefill(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> text(ring_prefill + input.size(), ' ');
    std::copy(input.begin(), input.end(), text.begin() + ring_prefill);
    return text;
}

std::vector<std::uint8_t> standard_stream(std::span<const std::uint8_t> text) {
    StreamWriter out;
    parse_cost_guided(text, find_all_matches(text, standard_steps.long_enough), standard_steps, out);
    return out.finish();
}

// The smallest of every parse tried; the greedy and standard ones among them, so that the
// best setting is never larger than the published encoder nor than the standard setting.
std::vector<std::uint8_t> best_stream(std::span<const std::uint8_t> text) {
    const MatchTable table = find_all_matches(text, best_steps.long_enough);
    StreamWriter guided;
    std::vector<Choice> seed = parse_cost_guided(text, table, best_steps, guided);
    std::vector<std::uint8_t> best = guided.finish();
    for (std::vector<std::uint8_t> candidate : {write_choices(text, parse_iterated(text, table, std::move(seed))),
                                                greedy_stream(text), standard_stream(text)}) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    }
    return best;
}

}  // namespace

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input, Options options) {
    const std::vector<std::uint8_t> text = text_with_prefill(input);
    switch (options.setting) {
    case Setting::greedy:
        return greedy_stream(text);
    case Setting::standard:
        return standard_stream(text);
    case Setting::best:
        break;
    }
    return best_stream(text);
}

}  // namespace lzhuf
