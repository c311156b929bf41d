// The installer's own decoder (core/) run into memory, for tests that check streams with it.
#pragma once

#include <cstdint>
#include <vector>

namespace codec_test {

struct InstallerDecoding {
    std::vector<std::uint8_t> bytes;  // what it wrote
    std::uint32_t input_used;         // stream bytes it read
    std::uint32_t input_missing;      // bytes it needed beyond the stream's end
    bool whole;                       // what DecodePayload answered: the stream decoded exactly
};

InstallerDecoding decode_with_installer(const std::vector<std::uint8_t>& stream, std::uint32_t output_length);

}  // namespace codec_test
