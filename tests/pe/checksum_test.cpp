// The CheckSum taken a piece at a time, as the writer takes it, against its definition summed
// over the whole file at once.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pe/checksum.h"

namespace {

// The definition, plainly: 16-bit little-endian words (a last odd byte alone), each carry
// folded back in, then the length.
std::uint32_t defined_checksum(const std::vector<std::uint8_t>& file) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < file.size(); i += 2) {
        sum += file[i] | (i + 1 < file.size() ? file[i + 1] << 8 : 0);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return sum + static_cast<std::uint32_t>(file.size());
}

TEST(PeChecksum, PiecesOfAnyLengthSumAsTheWholeFile) {
    std::mt19937 random(7);
    for (std::size_t size : {0u, 1u, 2u, 3u, 1000u, 4097u, 65537u}) {
        std::vector<std::uint8_t> file(size);
        for (auto& b : file) b = static_cast<std::uint8_t>(random() | 0xF0);  // many carries
        pe::Checksum pieces;
        for (std::size_t at = 0; at < size;) {
            const std::size_t piece = std::min<std::size_t>(size - at, random() % 5);  // odd, even and empty
            pieces.add(std::span(file).subspan(at, piece));
            at += piece;
        }
        EXPECT_EQ(pieces.value(), defined_checksum(file)) << size << " bytes";
    }
}

TEST(PeChecksum, TheFieldItselfCountsAsZero) {
    std::vector<std::uint8_t> file(301, 0x5A);
    const std::uint32_t plain = pe::image_checksum(file, 100);
    file[100] = file[101] = file[102] = file[103] = 0xFF;
    EXPECT_EQ(pe::image_checksum(file, 100), plain);
    file[104] = 0xFF;
    EXPECT_NE(pe::image_checksum(file, 100), plain);
    std::fill(file.begin() + 100, file.begin() + 104, 0);
    file[104] = 0x5A;
    EXPECT_EQ(defined_checksum(file), plain);
}

}  // namespace
