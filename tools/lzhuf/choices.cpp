#include "choices.h"

#include <bit>
#include <cmath>

namespace lzhuf {

namespace {

// log2(n) for every count the code can hold, in 1/2^16 bits.
constexpr unsigned log_fraction_bits = 16;
const std::vector<std::uint32_t>& log2_table() {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(max_freq + 1, 0);
        for (unsigned n = 1; n <= max_freq; ++n)
            t[n] = static_cast<std::uint32_t>(std::lround(std::log2(double(n)) * (1u << log_fraction_bits)));
        return t;
    }();
    return table;
}

}  // namespace

// A symbol is priced by the information its count carries, log2(total / count), rather than
// by the whole bits of its current code: the code's lengths follow the counts, and the
// finer price makes streams some 0.1% smaller.
Prices current_prices(const AdaptiveCode& code) {
    static_assert(std::has_single_bit(price_scale));
    constexpr unsigned shift = log_fraction_bits - std::countr_zero(price_scale);
    const std::vector<std::uint32_t>& log2 = log2_table();
    const auto counts = code.frequencies();
    const std::uint32_t total = log2[code.total_frequency()];
    Prices prices;
    for (unsigned s = 0; s < symbol_count; ++s) prices[s] = (total - log2[counts[s]] + (1u << (shift - 1))) >> shift;
    return prices;
}

void put_choices(StreamWriter& out, std::span<const std::uint8_t> text, std::span<const Choice> choices) {
    std::size_t offset = 0;
    for (Choice choice : choices) {
        put_choice(out, text, offset, choice);
        offset += choice.length;
    }
}

std::vector<std::uint8_t> write_choices(std::span<const std::uint8_t> text, std::span<const Choice> choices) {
    StreamWriter out;
    put_choices(out, text, choices);
    return out.finish();
}

std::uint64_t replay_choices(std::span<const std::uint8_t> text, std::span<const Choice> choices,
                             std::size_t row_length, std::vector<Prices>& rows, const StreamWriter& from) {
    const std::size_t input_length = text.size() - ring_prefill;
    rows.clear();
    StreamWriter out = from;
    std::size_t offset = 0;
    for (Choice choice : choices) {
        // A long match may cover whole rows; they get the prices where it starts.
        while (rows.size() * row_length <= offset) rows.push_back(current_prices(out.code()));
        put_choice(out, text, offset, choice);
        offset += choice.length;
    }
    while (rows.size() * row_length <= input_length) rows.push_back(current_prices(out.code()));
    return out.bits() - from.bits();
}

}  // namespace lzhuf
