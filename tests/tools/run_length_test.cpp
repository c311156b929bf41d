// The build's run-length encoding of pictures, read back by winsim's decoding of such bitmaps
// (written from the Windows documentation of bitmap compression, as Windows draws them): every
// pixel comes back, whatever the runs, widths and depths, and the pictures the programs carry
// shrink.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <random>

#include "bitmap_file.h"
#include "common/little_endian.h"
#include "gdi/rle_dib.h"

namespace {

// The pixels of an encoded file as winsim decodes them, top row first as IndexedPicture holds them.
std::vector<std::uint8_t> decoded_pixels(const std::string& file, const pack::IndexedPicture& shape) {
    const std::uint32_t at = tools::read_u32(file, 10), size = tools::read_u32(file, 34);
    EXPECT_EQ(at + size, file.size()) << "the header's image size is the stream's";
    const std::vector<std::uint8_t> bottom_up = winsim::gdi::decode_rle_dib(
        reinterpret_cast<const std::uint8_t*>(file.data()) + at, size, shape.width, shape.height, shape.bits);
    std::vector<std::uint8_t> top_down;
    for (int y = shape.height - 1; y >= 0; --y)
        top_down.insert(top_down.end(), bottom_up.begin() + std::ptrdiff_t(y) * shape.width,
                        bottom_up.begin() + std::ptrdiff_t(y + 1) * shape.width);
    return top_down;
}

pack::IndexedPicture picture(int width, int height, int bits, const std::function<int(int, int)>& index) {
    pack::IndexedPicture p;
    p.width = width;
    p.height = height;
    p.bits = bits;
    p.colours.assign(std::size_t(1) << bits, 0);
    for (std::size_t i = 0; i < p.colours.size(); ++i) p.colours[i] = std::uint32_t(i * 0x010101);
    p.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.at(x, y) = std::uint8_t(index(x, y) & ((1 << bits) - 1));
    return p;
}

}  // namespace

TEST(RunLengthPictures, EveryPixelComesBackAsWindowsDecodesTheStream) {
    std::mt19937 random(5);
    const struct {
        const char* what;
        int width, height;
        std::function<int(int, int)> index;
    } cases[] = {
        {"one colour, rows longer than a run", 600, 3, [](int, int) { return 7; }},
        {"noise: absolute stretches of every length", 301, 9, [&](int, int) { return int(random()); }},
        {"pairs: runs of two", 57, 5, [](int x, int) { return x / 2; }},
        {"single pixels between runs", 40, 4, [](int x, int y) { return x % 5 == 0 ? x + y : 3; }},
        {"stretches of one and two odd pixels", 33, 3, [](int x, int) { return x % 7 < 2 ? x : 9; }},
        {"a column a pixel wide", 1, 20, [](int, int y) { return y; }},
        {"width two", 2, 5, [](int x, int y) { return x ^ y; }},
    };
    for (int bits : {8, 4})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (bits == 8 ? " at 8 bits" : " at 4 bits"));
            const pack::IndexedPicture p = picture(c.width, c.height, bits, c.index);
            const std::string file = pack::write_run_length_bmp(p);
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(tools::read_u32(file, 30), bits == 8 ? 1u : 2u) << "BI_RLE8 or BI_RLE4";
            EXPECT_TRUE(decoded_pixels(file, p) == p.pixels);
        }
}

// The default pictures every product without its own carries: smaller encoded.
TEST(RunLengthPictures, TheDefaultPicturesShrink) {
    for (const char* name : {"drive.bmp", "group.bmp", "band.bmp"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(TARROWIN_SOURCE_DIR "/resources/art/") + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const pack::IndexedPicture p = pack::read_indexed_bmp(bytes.str());
        const std::string file = pack::write_run_length_bmp(p);
        EXPECT_LT(file.size(), bytes.str().size());
        EXPECT_TRUE(decoded_pixels(file, p) == p.pixels);
    }
}
