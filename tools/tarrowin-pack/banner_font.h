// The letters the default banner is drawn in: the bold face of the machine's sans-serif family
// at every pixel size the banner tries, for each Windows-1252 byte its advance and its one-bit
// picture. tools/banner-font draws them once with FreeType when the kit is made
// (resources/banner-font.bin); the build draws the banner from them, so that the same kit
// gives the same banner wherever the tool runs, FreeType or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// The pixel heights of the name, from the largest, which a name of ordinary length fits, down
// to the smallest that still reads.
const int BANNER_LARGEST_SIZE = 30;
const int BANNER_SMALLEST_SIZE = 9;

struct BannerGlyph {
    bool measured = false;    // the face has an outline for it: measure_advance counts
    int measure_advance = 0;  // pixels, hinted, as the name's width is measured
    bool drawn = false;       // it was drawn: the rest counts
    int draw_advance = 0;     // pixels the pen moves on, as drawn in one bit a pixel
    int left = 0, top = 0;    // the picture's place: right of the pen, and above the baseline
    int width = 0, rows = 0;
    std::vector<std::uint8_t> ink;  // width x rows, 1 where the letter is inked
};

struct BannerSize {
    int pixels = 0;  // the height the face was drawn at
    int ascent = 0, descent = 0;
    std::array<BannerGlyph, 256> glyphs;  // by Windows-1252 byte
};

struct BannerFont {
    std::string face;  // the face's family and style, as FreeType names them
    std::vector<BannerSize> sizes;
    // The letters of `pixels`, or nothing when the font lacks that size.
    const BannerSize* size(int pixels) const;
};

std::string write_banner_font(const BannerFont& font);
// Throws PackError saying what is wrong when the bytes are no banner font this build reads.
BannerFont read_banner_font(const std::string& bytes);

}  // namespace pack
