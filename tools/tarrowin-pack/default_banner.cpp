#include "default_banner.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bitmap_file.h"
#include "pack_error.h"

namespace pack {

namespace {

const int BANNER_WIDTH = 334;
const int BANNER_HEIGHT = 58;
const int MARGIN = 12;  // pixels kept free at each end of the name

// Colour-table indices of the default band's table: a shadow shade, a ramp of 24 golds
// from bright to deep, and white.
const int SHADOW_INDEX = 3;
const int GOLD_FIRST = 5;
const int GOLD_COUNT = 24;
const int WHITE_INDEX = 29;

struct Glyphs {
    int width = 0, ascent = 0, descent = 0;
    std::vector<std::uint8_t> ink;  // width x (ascent + descent), 1 where the name is drawn
};

// The name drawn in one line, one bit a pixel (no smoothing, as the classic look has it): its
// width by the letters' measured advances, each letter's picture where the pen has reached.
Glyphs draw_name(const BannerSize& size, const std::string& name) {
    Glyphs g;
    g.ascent = size.ascent;
    g.descent = size.descent;
    for (char c : name) {
        const BannerGlyph& glyph = size.glyphs[static_cast<unsigned char>(c)];
        if (glyph.measured) g.width += glyph.measure_advance;
    }
    const int height = g.ascent + g.descent;
    g.ink.assign(static_cast<std::size_t>(std::max(g.width, 0)) * std::max(height, 0), 0);
    int pen = 0;
    for (char c : name) {
        const BannerGlyph& glyph = size.glyphs[static_cast<unsigned char>(c)];
        if (!glyph.drawn) continue;
        for (int row = 0; row < glyph.rows; ++row) {
            for (int col = 0; col < glyph.width; ++col) {
                const int x = pen + glyph.left + col;
                const int y = g.ascent - glyph.top + row;
                if (glyph.ink[static_cast<std::size_t>(row) * glyph.width + col] && x >= 0 && x < g.width && y >= 0 &&
                    y < height)
                    g.ink[static_cast<std::size_t>(y) * g.width + x] = 1;
            }
        }
        pen += glyph.draw_advance;
    }
    return g;
}

}  // namespace

std::string draw_default_banner(const std::string& band_file, const BannerFont& font, const std::string& publisher) {
    IndexedPicture band = read_indexed_bmp(band_file);
    if (band.bits != 8 || band.height != BANNER_HEIGHT || band.colours.size() < WHITE_INDEX + 1)
        throw PackError("the default band is not a 58-pixel-high picture of 256 colours");

    IndexedPicture banner;
    banner.width = BANNER_WIDTH;
    banner.height = BANNER_HEIGHT;
    banner.bits = 8;
    banner.colours = band.colours;
    banner.pixels.resize(static_cast<std::size_t>(BANNER_WIDTH) * BANNER_HEIGHT);
    for (int y = 0; y < BANNER_HEIGHT; ++y)
        for (int x = 0; x < BANNER_WIDTH; ++x) banner.at(x, y) = band.at(x % band.width, y);

    Glyphs glyphs;
    for (int pixels = BANNER_LARGEST_SIZE; pixels >= BANNER_SMALLEST_SIZE; --pixels) {
        const BannerSize* size = font.size(pixels);
        if (!size) throw PackError("the banner font has no letters of " + std::to_string(pixels) + " pixels");
        glyphs = draw_name(*size, publisher);
        if (glyphs.width <= BANNER_WIDTH - 2 * MARGIN) break;
    }
    const int height = glyphs.ascent + glyphs.descent;
    const int left = (BANNER_WIDTH - glyphs.width) / 2;
    const int top = (BANNER_HEIGHT - height) / 2;
    auto inked = [&](int x, int y) {
        return x >= 0 && x < glyphs.width && y >= 0 && y < height && glyphs.ink[static_cast<std::size_t>(y) * glyphs.width + x];
    };
    // The shadow two pixels down and right, then the letters in gold, bright at the top.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < glyphs.width; ++x)
            if (inked(x, y) && left + x + 2 < BANNER_WIDTH && top + y + 2 < BANNER_HEIGHT)
                banner.at(left + x + 2, top + y + 2) = SHADOW_INDEX;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < glyphs.width; ++x)
            if (inked(x, y)) banner.at(left + x, top + y) = GOLD_FIRST + std::min(GOLD_COUNT - 1, y * GOLD_COUNT / height);
    // A dotted highlight rule above and below the name.
    for (int x = left; x < left + glyphs.width; ++x) {
        if (x % 2 == 0) continue;
        if (top - 3 >= 2) banner.at(x, top - 3) = WHITE_INDEX;
        if (top + height + 3 < BANNER_HEIGHT - 2) banner.at(x, top + height + 3) = WHITE_INDEX;
    }
    return write_indexed_bmp(banner);
}

}  // namespace pack
