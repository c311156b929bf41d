// The packing's LZMA stream: its header, its parts, that it is the same every time, that it is
// one stream across the files, and that the programs in it went through the branch filter.
#include <gtest/gtest.h>

#include "core/lzma_stream.h"
#include "liblzma_reference.h"
#include "lzma_encoder.h"
#include "test_inputs.h"
#include "x86_branch_filter.h"

using namespace codec_test;

namespace {

std::vector<std::span<const std::uint8_t>> spans_of(const std::vector<Bytes>& files) {
    return std::vector<std::span<const std::uint8_t>>(files.begin(), files.end());
}

Bytes joined(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes program() {
    Bytes bytes = {'M', 'Z'};
    const Bytes body = binary_records(2000, 3);
    bytes.insert(bytes.end(), body.begin(), body.end());
    for (std::size_t i = 100; i + 5 < bytes.size(); i += 61) {
        bytes[i] = 0xE8;
        bytes[i + 4] = 0x00;
    }
    return bytes;
}

}  // namespace

TEST(LzmaEncoder, OpensWithTheHeaderAndGivesEachFileItsPart) {
    const std::vector<Bytes> files = {english_text(9000, 1), {}, program(), random_bytes(3000, 2)};
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of(files));
    ASSERT_EQ(solid.parts.size(), files.size());
    // The window is the whole product, which is smaller than the limit.
    const std::uint32_t total = 9000 + 0 + std::uint32_t(files[2].size()) + 3000;
    EXPECT_EQ(solid.dictionary_size, total);
    LzmaHeader header;
    ASSERT_TRUE(ReadLzmaHeader(solid.parts[0].data(), DWORD(solid.parts[0].size()), &header));
    EXPECT_EQ(header.LiteralContextBits, 3u);
    EXPECT_EQ(header.LiteralPositionBits, 0u);
    EXPECT_EQ(header.PositionBits, 0u);
    EXPECT_EQ(header.DictionarySize, total);
    EXPECT_TRUE(header.ProgramsFiltered);
    // The empty file's decoding reads nothing: its part is empty.
    EXPECT_TRUE(solid.parts[1].empty());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i].empty()) {
            EXPECT_FALSE(solid.parts[i].empty()) << "file " << i;
        }
    }

    // Together the parts are liblzma's stream of the files, the program filtered.
    LzmaSettings s;
    s.lc = 3;
    s.lp = 0;
    s.pb = 0;
    s.dictionary = total;
    Bytes expected;
    for (Bytes file : files) {
        if (lzma_pack::is_program(file)) lzma_pack::apply_branch_filter(file);
        expected.insert(expected.end(), file.begin(), file.end());
    }
    const Bytes stream = joined(solid.parts);
    const LiblzmaDecoding decoded =
        liblzma_decode(std::span(stream).subspan(LZMA_HEADER_SIZE), s, expected.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.input_used, stream.size() - LZMA_HEADER_SIZE);
    EXPECT_TRUE(decoded.bytes == expected);
}

TEST(LzmaEncoder, GivesTheSameBytesEveryTime) {
    const std::vector<Bytes> files = {program(), english_text(20000, 4), binary_records(1000, 5)};
    const lzma_pack::SolidStream a = lzma_pack::encode_solid(spans_of(files));
    const lzma_pack::SolidStream b = lzma_pack::encode_solid(spans_of(files));
    EXPECT_EQ(a.parts, b.parts);
}

// A file that repeats an earlier one costs next to nothing: the stream runs across files.
TEST(LzmaEncoder, CompressesAcrossFiles) {
    const Bytes noise = random_bytes(100000, 6);
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of({noise, english_text(5000, 7), noise}));
    EXPECT_GT(solid.parts[0].size(), noise.size());
    EXPECT_LT(solid.parts[2].size(), 100u);
}

// A product larger than the window's limit is compressed with the limit as its window, and
// distances never reach past it.
TEST(LzmaEncoder, KeepsTheWindowWithinItsLimit) {
    lzma_pack::Settings settings;
    settings.dictionary_limit = 65536;
    const Bytes text = english_text(150000, 8);
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of({text, text}), settings);
    EXPECT_EQ(solid.dictionary_size, 65536u);
    LzmaHeader header;
    ASSERT_TRUE(ReadLzmaHeader(solid.parts[0].data(), DWORD(solid.parts[0].size()), &header));
    EXPECT_EQ(header.DictionarySize, 65536u);
    // The second copy lies beyond the window's reach, so it is not nearly free.
    EXPECT_GT(solid.parts[1].size(), solid.parts[0].size() / 2);
}

TEST(LzmaEncoder, LeavesProgramsUnfilteredWhenAsked) {
    lzma_pack::Settings settings;
    settings.filter_programs = false;
    const Bytes original = program();
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of({original}), settings);
    LzmaHeader header;
    ASSERT_TRUE(ReadLzmaHeader(solid.parts[0].data(), DWORD(solid.parts[0].size()), &header));
    EXPECT_FALSE(header.ProgramsFiltered);
    LzmaSettings s;
    s.pb = 0;
    s.dictionary = header.DictionarySize;
    const LiblzmaDecoding decoded =
        liblzma_decode(std::span(solid.parts[0]).subspan(LZMA_HEADER_SIZE), s, original.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.bytes == original);
}
