#include "choices.h"

namespace lzhuf {

Prices current_prices(const AdaptiveCode& code) {
    const auto lengths = code.code_lengths();
    Prices prices;
    for (unsigned s = 0; s < symbol_count; ++s) prices[s] = lengths[s] * price_scale;
    return prices;
}

std::vector<std::uint8_t> write_choices(std::span<const std::uint8_t> text, std::span<const Choice> choices) {
    StreamWriter out;
    std::size_t offset = 0;
    for (Choice choice : choices) {
        put_choice(out, text, offset, choice);
        offset += choice.length;
    }
    return out.finish();
}

std::uint64_t replay_choices(std::span<const std::uint8_t> text, std::span<const Choice> choices,
                             std::size_t row_length, std::vector<Prices>& rows) {
    const std::size_t input_length = text.size() - ring_prefill;
    rows.clear();
    StreamWriter out;
    std::size_t offset = 0;
    for (Choice choice : choices) {
        // A long match may cover whole rows; they get the prices where it starts.
        while (rows.size() * row_length <= offset) rows.push_back(current_prices(out.code()));
        put_choice(out, text, offset, choice);
        offset += choice.length;
    }
    while (rows.size() * row_length <= input_length) rows.push_back(current_prices(out.code()));
    return out.bits();
}

}  // namespace lzhuf
