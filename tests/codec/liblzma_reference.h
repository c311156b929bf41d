// Debian's liblzma as the yardstick of the LZMA codec's tests: it writes raw LZMA streams with
// any of the format's settings and decodes them, and the installer's decoder must agree with
// it byte for byte and on what it refuses.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace codec_test {

struct LzmaSettings {
    unsigned lc = 3;
    unsigned lp = 0;
    unsigned pb = 2;
    std::uint32_t dictionary = 1u << 20;
    std::uint32_t preset = 6;  // liblzma's preset, 0 to 9, with LZMA_PRESET_EXTREME if wanted
    bool end_mark = false;     // write the end mark after the data, as plain LZMA1 does
    std::vector<std::uint8_t> preset_dictionary;  // history the encoder may refer back into
};

// A raw LZMA1 stream (no header, no size) of `input`.
std::vector<std::uint8_t> liblzma_encode(std::span<const std::uint8_t> input, const LzmaSettings& settings);

struct LiblzmaDecoding {
    bool ok = false;                  // liblzma reached the size and the stream's sound end
    std::vector<std::uint8_t> bytes;  // what it produced
    std::size_t input_used = 0;       // stream bytes it read
};

// Decodes `size` bytes of a raw stream with the settings' properties and window.
LiblzmaDecoding liblzma_decode(std::span<const std::uint8_t> stream, const LzmaSettings& settings, std::uint64_t size);

// The header the installer's LZMA streams open with, for these settings.
std::vector<std::uint8_t> lzma_header(const LzmaSettings& settings, bool programs_filtered);

// What such a header says: the stream's properties and window, and whether the programs in it
// were filtered. `header` holds at least its six bytes.
struct StreamHeader {
    LzmaSettings settings;
    bool programs_filtered = false;
};
StreamHeader read_stream_header(std::span<const std::uint8_t> header);

}  // namespace codec_test
