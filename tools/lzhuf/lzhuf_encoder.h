// Compresses bytes into the installer's payload stream: LZHUF without a length header.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lzhuf {

// How hard the encoder works for a smaller stream. Every setting gives a stream that
// decodes to the input; the bytes depend only on the input and the setting.
enum class Setting {
    greedy,    // the published encoder's choice: the longest match wherever there is one
    standard,  // the cheapest path under the adaptive code's current counts; fast
    best,      // also parses again under the counts the code really reached; for releases
};

struct Options {
    Setting setting = Setting::standard;
};

// The stream for `input`; decoding it for input.size() bytes gives `input` back.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input, Options options = {});

}  // namespace lzhuf
