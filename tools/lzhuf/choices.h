// A parse as a list of choices, and what the adaptive code makes of it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "adaptive_code.h"
#include "stream_writer.h"
#include "stream_format.h"

namespace lzhuf {

// One step of a parse: a literal (length 1) or a match.
struct Choice {
    std::uint16_t length;    // 1, or 3 to 60
    std::uint16_t distance;  // of a match: 1 to 4096 bytes back
};

// What coding each symbol costs, in 1/price_scale bits.
inline constexpr unsigned price_scale = 16;  // a power of two
using Prices = std::array<std::uint32_t, symbol_count>;

// What the code's symbols cost now.
Prices current_prices(const AdaptiveCode& code);

// Codes `choice`, which starts at input offset `offset` of `text`.
inline void put_choice(StreamWriter& out, std::span<const std::uint8_t> text, std::size_t offset, Choice choice) {
    if (choice.length == 1) {
        out.put_literal(text[ring_prefill + offset]);
    } else {
        out.put_match(choice.length, choice.distance);
    }
}

// The stream of `choices` over `text` (the ring's prefilled spaces, then the input).
std::vector<std::uint8_t> write_choices(std::span<const std::uint8_t> text, std::span<const Choice> choices);

// Codes `choices`, which start at input offset 0 of `text`, into `out`.
void put_choices(StreamWriter& out, std::span<const std::uint8_t> text, std::span<const Choice> choices);

// Codes `choices` to learn what they cost (the stream itself is dropped) and notes, for
// every `row_length` input offsets, the prices in force where that row begins. Answers the
// length in bits that they add to what `from` had written.
std::uint64_t replay_choices(std::span<const std::uint8_t> text, std::span<const Choice> choices,
                             std::size_t row_length, std::vector<Prices>& rows, const StreamWriter& from = StreamWriter());

}  // namespace lzhuf
