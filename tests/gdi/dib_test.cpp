// Device-independent bitmaps of 1, 4, 8 and 24 bits, bottom-up and top-down, drawn at their
// size and stretched, and block transfers between contexts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "surface_dc.h"
#include "win/gdi.h"

using winsim::gdi::test::SurfaceDc;

namespace {

// The colour of table entry i in the test DIBs.
COLORREF entry_color(int i) { return RGB((i * 37) & 0xFF, 255 - i, (i * 11) & 0xFF); }

// A BITMAPINFO with its colour table followed by the pixel rows, as a resource holds it.
// Pixel (x, y), y from the top, has colour index (x + 3 * y) % colours (or that entry's
// colour for 24 bits).
struct TestDib {
    std::vector<std::uint8_t> bytes;
    int colours = 0;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    const void* bits() const { return bytes.data() + 40 + 4 * colours; }
    static int index_at(int x, int y, int count) { return (x + 3 * y) % count; }
};

TestDib make_dib(int bpp, int width, int height, bool top_down) {
    TestDib dib;
    dib.colours = bpp <= 8 ? (1 << bpp) : 0;
    int count = bpp <= 8 ? dib.colours : 16;
    std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    dib.bytes.assign(40 + 4 * dib.colours + stride * height, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = top_down ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    std::memcpy(dib.bytes.data(), &h, 40);
    for (int i = 0; i < dib.colours; ++i) {
        COLORREF c = entry_color(i);
        std::uint8_t* q = dib.bytes.data() + 40 + 4 * i;
        q[0] = GetBValue(c);
        q[1] = GetGValue(c);
        q[2] = GetRValue(c);
    }
    std::uint8_t* rows = dib.bytes.data() + 40 + 4 * dib.colours;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = rows + stride * (top_down ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            int v = TestDib::index_at(x, y, count);
            switch (bpp) {
                case 1: row[x / 8] |= v << (7 - x % 8); break;
                case 4: row[x / 2] |= (x % 2) ? v : v << 4; break;
                case 8: row[x] = static_cast<std::uint8_t>(v); break;
                case 24: {
                    COLORREF c = entry_color(v);
                    row[3 * x] = GetBValue(c);
                    row[3 * x + 1] = GetGValue(c);
                    row[3 * x + 2] = GetRValue(c);
                    break;
                }
            }
        }
    }
    return dib;
}

COLORREF expected_at(int bpp, int x, int y) {
    int count = bpp <= 8 ? (1 << bpp) : 16;
    return entry_color(TestDib::index_at(x, y, count));
}

struct DibCase {
    int bpp;
    bool top_down;
};
const DibCase kDibCases[] = {{1, false}, {4, false}, {4, true}, {8, false}, {8, true}, {24, false}, {24, true}};

// A run-length encoded DIB: the header, a full colour table of entry_color, the stream.
struct RleDib {
    std::vector<std::uint8_t> bytes;
    int colours;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    const void* bits() const { return bytes.data() + 40 + 4 * colours; }
};

RleDib make_rle_dib(int bpp, int width, int height, const std::vector<std::uint8_t>& stream) {
    RleDib dib{std::vector<std::uint8_t>(40), 1 << bpp};
    BITMAPINFOHEADER h{40, width, height, 1, static_cast<WORD>(bpp), static_cast<DWORD>(bpp == 8 ? BI_RLE8 : BI_RLE4),
                       static_cast<DWORD>(stream.size()), 0, 0, 0, 0};
    std::memcpy(dib.bytes.data(), &h, 40);
    for (int i = 0; i < dib.colours; ++i) {
        const COLORREF c = entry_color(i);
        dib.bytes.insert(dib.bytes.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
    }
    dib.bytes.insert(dib.bytes.end(), stream.begin(), stream.end());
    return dib;
}

// The worked examples of the documentation of bitmap compression, at each depth: encoded
// runs, an absolute run with its padding, a jump five right and one up, an early end of a
// line and the end of the bitmap. Rows from the top; 0 where nothing is painted.
struct RleExample {
    int bpp, width;
    std::vector<std::uint8_t> stream;
    std::vector<std::vector<int>> rows;
};

std::vector<RleExample> rle_examples() {
    std::vector<int> top8(20, 0), middle8(20, 0), bottom8(20, 0);
    for (int x = 0; x < 9; ++x) top8[x] = 0x1E;
    middle8[18] = middle8[19] = 0x78;
    const int row8[] = {4, 4, 4, 6, 6, 6, 6, 6, 0x45, 0x56, 0x67, 0x78, 0x78};
    for (int x = 0; x < 13; ++x) bottom8[x] = row8[x];

    std::vector<int> top4(28, 0), middle4(28, 0), bottom4(28, 0);
    const int row4_top[] = {1, 0xE, 1, 0xE, 1, 0xE, 1, 0xE, 1};
    for (int x = 0; x < 9; ++x) top4[x] = row4_top[x];
    const int row4_middle[] = {7, 8, 7, 8};
    for (int x = 0; x < 4; ++x) middle4[23 + x] = row4_middle[x];
    const int row4_bottom[] = {0, 4, 0, 0, 6, 0, 6, 0, 4, 5, 5, 6, 6, 7, 7, 8, 7, 8};
    for (int x = 0; x < 18; ++x) bottom4[x] = row4_bottom[x];
    return {
        {8, 20, {0x03, 0x04, 0x05, 0x06, 0x00, 0x03, 0x45, 0x56, 0x67, 0x00, 0x02, 0x78, 0x00, 0x02, 0x05, 0x01,
                 0x02, 0x78, 0x00, 0x00, 0x09, 0x1E, 0x00, 0x01},
         {top8, middle8, bottom8}},
        {4, 28, {0x03, 0x04, 0x05, 0x06, 0x00, 0x06, 0x45, 0x56, 0x67, 0x00, 0x04, 0x78, 0x00, 0x02, 0x05, 0x01,
                 0x04, 0x78, 0x00, 0x00, 0x09, 0x1E, 0x00, 0x01},
         {top4, middle4, bottom4}},
    };
}

}  // namespace

TEST(GdiDibs, RunLengthEncodedDibsDrawAsTheDocumentedExamplesExpand) {
    for (const RleExample& e : rle_examples()) {
        SCOPED_TRACE(e.bpp);
        RleDib dib = make_rle_dib(e.bpp, e.width, 3, e.stream);
        SurfaceDc drawn(40, 10, RGB(1, 1, 1));
        EXPECT_EQ(SetDIBitsToDevice(drawn.dc(), 2, 1, e.width, 3, 0, 0, 0, 3, dib.bits(), dib.info(), DIB_RGB_COLORS), 3);
        SurfaceDc stretched(80, 10, RGB(1, 1, 1));
        EXPECT_EQ(StretchDIBits(stretched.dc(), 0, 0, 2 * e.width, 3, 0, 0, e.width, 3, dib.bits(), dib.info(),
                                DIB_RGB_COLORS, SRCCOPY),
                  3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < e.width; ++x) {
                ASSERT_EQ(drawn.at(2 + x, 1 + y), entry_color(e.rows[y][x])) << x << "," << y;
                ASSERT_EQ(stretched.at(2 * x + 1, y), entry_color(e.rows[y][x])) << x << "," << y;
            }
        EXPECT_EQ(drawn.at(2 + e.width, 1), RGB(1, 1, 1));
    }
}

// Streams that run past the row, the top or their own end paint what they hold and read no
// further; a top-down or mislabelled compressed DIB is no image.
TEST(GdiDibs, RunLengthEncodedDibsKeepToTheirBounds) {
    const struct {
        const char* what;
        int bpp;
        std::vector<std::uint8_t> stream;
        int painted;  // pixels of index 5 on the one row of 4
    } cases[] = {
        {"a run longer than the row", 8, {0x09, 0x05, 0x00, 0x01}, 4},
        {"an absolute run longer than the row", 8, {0x00, 0x06, 5, 5, 5, 5, 5, 5, 0x00, 0x01}, 4},
        {"an absolute run cut short by the stream's end", 8, {0x00, 0x04, 5, 5}, 0},
        {"a jump past the top", 4, {0x02, 0x55, 0x00, 0x02, 0x00, 0x09, 0x02, 0x55}, 2},
        {"a jump far right", 4, {0x00, 0x02, 0xFF, 0x00, 0x02, 0x55}, 0},
        {"no end of bitmap", 4, {0x03, 0x55}, 3},
        {"an escape cut in half", 8, {0x01, 0x05, 0x00}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RleDib dib = make_rle_dib(c.bpp, 4, 1, c.stream);
        SurfaceDc s(8, 4, RGB(1, 1, 1));
        ASSERT_EQ(SetDIBitsToDevice(s.dc(), 0, 0, 4, 1, 0, 0, 0, 1, dib.bits(), dib.info(), DIB_RGB_COLORS), 1);
        int painted = 0;
        for (int x = 0; x < 4; ++x) painted += s.at(x, 0) == entry_color(5);
        EXPECT_EQ(painted, c.painted);
        EXPECT_EQ(s.at(4, 0), RGB(1, 1, 1));
    }
    RleDib top_down = make_rle_dib(8, 4, 1, {0x04, 0x05, 0x00, 0x01});
    reinterpret_cast<BITMAPINFOHEADER*>(top_down.bytes.data())->biHeight = -1;
    SurfaceDc s(8, 4);
    EXPECT_EQ(SetDIBitsToDevice(s.dc(), 0, 0, 4, 1, 0, 0, 0, 1, top_down.bits(), top_down.info(), DIB_RGB_COLORS), 0);
    // Four bytes that claim sixteen million pixels: more than a picture, no image.
    RleDib vast = make_rle_dib(8, 4096, 4096, {0x00, 0x01});
    EXPECT_EQ(SetDIBitsToDevice(s.dc(), 0, 0, 4, 1, 0, 0, 0, 4096, vast.bits(), vast.info(), DIB_RGB_COLORS), 0);
    RleDib wrong_depth = make_rle_dib(8, 4, 1, {0x04, 0x05, 0x00, 0x01});
    reinterpret_cast<BITMAPINFOHEADER*>(wrong_depth.bytes.data())->biCompression = BI_RLE4;
    EXPECT_EQ(StretchDIBits(s.dc(), 0, 0, 4, 1, 0, 0, 4, 1, wrong_depth.bits(), wrong_depth.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
}

TEST(GdiDibs, SetDIBitsToDeviceDrawsEveryDepthAndOrientationAtItsSize) {
    for (const DibCase& c : kDibCases) {
        const int w = 13, h = 7;
        TestDib dib = make_dib(c.bpp, w, h, c.top_down);
        SurfaceDc s(30, 20, RGB(1, 1, 1));
        int lines = SetDIBitsToDevice(s.dc(), 5, 4, w, h, 0, 0, 0, h, dib.bits(), dib.info(), DIB_RGB_COLORS);
        EXPECT_EQ(lines, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(s.at(5 + x, 4 + y), expected_at(c.bpp, x, y))
                    << c.bpp << (c.top_down ? " top-down " : " bottom-up ") << x << "," << y;
        EXPECT_EQ(s.at(4, 4), RGB(1, 1, 1));
        EXPECT_EQ(s.at(5 + w, 4), RGB(1, 1, 1));
        EXPECT_EQ(s.at(5, 4 + h), RGB(1, 1, 1));
    }
}

TEST(GdiDibs, StretchDIBitsScalesTheWholeBitmapIntoTheRectangle) {
    for (const DibCase& c : kDibCases) {
        const int w = 10, h = 6;
        TestDib dib = make_dib(c.bpp, w, h, c.top_down);
        SurfaceDc s(40, 20, RGB(1, 1, 1));
        int lines = StretchDIBits(s.dc(), 2, 3, 3 * w, 2 * h, 0, 0, w, h, dib.bits(), dib.info(),
                                  DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(lines, h);
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 3 * w; ++x)
                ASSERT_EQ(s.at(2 + x, 3 + y), expected_at(c.bpp, x / 3, y / 2))
                    << c.bpp << (c.top_down ? " top-down " : " bottom-up ") << x << "," << y;
        EXPECT_EQ(s.at(2 + 3 * w, 3), RGB(1, 1, 1));
    }
}

TEST(GdiDibs, TheRuleBitmapStretchesAcrossTheWorkArea) {
    // 10 x 2, 8 bits, five colours: light blue over nearly black, bottom row first.
    std::vector<std::uint8_t> bytes(40 + 4 * 5 + 12 * 2, 0);
    BITMAPINFOHEADER h{40, 10, 2, 1, 8, BI_RGB, 0, 0, 0, 5, 0};
    std::memcpy(bytes.data(), &h, 40);
    const std::uint8_t table[5][4] = {{25, 6, 0, 0}, {255, 83, 26, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    std::memcpy(bytes.data() + 40, table, sizeof table);
    std::memset(bytes.data() + 60, 0, 10);        // stored first: the bottom row
    std::memset(bytes.data() + 72, 1, 10);        // the top row
    SurfaceDc s(1024, 70);
    StretchDIBits(s.dc(), 150, 58, 1024 - 150, 2, 0, 0, 10, 2, bytes.data() + 60,
                  reinterpret_cast<const BITMAPINFO*>(bytes.data()), DIB_RGB_COLORS, SRCCOPY);
    for (int x : {150, 500, 1023}) {
        EXPECT_EQ(s.at(x, 58), RGB(26, 83, 255)) << x;
        EXPECT_EQ(s.at(x, 59), RGB(0, 6, 25)) << x;
    }
    EXPECT_EQ(s.at(149, 58), RGB(255, 255, 255));
    EXPECT_EQ(s.at(500, 60), RGB(255, 255, 255));
}

TEST(GdiDibs, BitBltCopiesAMemoryBitmapAndPalettesKeepColoursExact) {
    SurfaceDc screen(40, 40);
    HDC memory = CreateCompatibleDC(screen.dc());
    HBITMAP bitmap = CreateCompatibleBitmap(screen.dc(), 8, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    TestDib dib = make_dib(8, 8, 8, false);
    SetDIBitsToDevice(memory, 0, 0, 8, 8, 0, 0, 0, 8, dib.bits(), dib.info(), DIB_RGB_COLORS);

    // A logical palette selected and realised on a true-colour screen changes no colour.
    std::vector<std::uint8_t> block(8 + 4 * 2);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 2;
    HPALETTE palette = CreatePalette(lp);
    ASSERT_NE(palette, nullptr);
    HPALETTE previous = SelectPalette(screen.dc(), palette, FALSE);
    EXPECT_NE(previous, nullptr);
    RealizePalette(screen.dc());

    ASSERT_TRUE(BitBlt(screen.dc(), 10, 20, 8, 8, memory, 0, 0, SRCCOPY));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(screen.at(10 + x, 20 + y), expected_at(8, x, y));
    EXPECT_EQ(screen.at(9, 20), RGB(255, 255, 255));
    EXPECT_EQ(SelectPalette(screen.dc(), previous, TRUE), palette);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteObject(palette);
}
