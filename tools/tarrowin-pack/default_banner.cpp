#include "default_banner.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bitmap_file.h"
#include "common/windows1252.h"
#include "pack_error.h"
#include "product_ini.h"

// fontconfig keeps what it read of its configuration until the process ends, so a sanitizer
// build of the tools would stop on it. Weak: winsim's own list takes its place where linked.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PACK_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PACK_LEAK_CHECKED 1
#endif
#ifdef PACK_LEAK_CHECKED
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The tools' messages are their interface: no report of the suppressions used joins them.
extern "C" __attribute__((weak)) const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace pack {

namespace {

const int BANNER_WIDTH = 334;
const int BANNER_HEIGHT = 58;
const int MARGIN = 12;         // pixels kept free at each end of the name
const int LARGEST_SIZE = 30;   // pixel height of the name's font when it fits
const int SMALLEST_SIZE = 9;

// Colour-table indices of the default band's table: a shadow shade, a ramp of 24 golds
// from bright to deep, and white.
const int SHADOW_INDEX = 3;
const int GOLD_FIRST = 5;
const int GOLD_COUNT = 24;
const int WHITE_INDEX = 29;

// A bold sans-serif face from the machine's fonts, as fontconfig picks it.
std::string font_file() {
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file = reinterpret_cast<char*>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

struct Glyphs {
    int width = 0, ascent = 0, descent = 0;
    std::vector<std::uint8_t> ink;  // width x (ascent + descent), 1 where the name is drawn
};

// The name drawn in one line, one bit a pixel (no smoothing, as the classic look has it).
Glyphs draw_name(FT_Face face, const std::u32string& name, int pixel_size) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
    Glyphs g;
    g.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    g.descent = static_cast<int>(-face->size->metrics.descender >> 6);
    for (char32_t c : name) {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) g.width += static_cast<int>(face->glyph->advance.x >> 6);
    }
    const int height = g.ascent + g.descent;
    g.ink.assign(static_cast<std::size_t>(g.width) * height, 0);
    int pen = 0;
    for (char32_t c : name) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
        const FT_Bitmap& b = face->glyph->bitmap;
        for (unsigned row = 0; row < b.rows; ++row) {
            for (unsigned col = 0; col < b.width; ++col) {
                const bool on = b.pixel_mode == FT_PIXEL_MODE_MONO
                                    ? (b.buffer[row * b.pitch + col / 8] >> (7 - col % 8)) & 1
                                    : b.buffer[row * b.pitch + col] >= 128;
                const int x = pen + face->glyph->bitmap_left + static_cast<int>(col);
                const int y = g.ascent - face->glyph->bitmap_top + static_cast<int>(row);
                if (on && x >= 0 && x < g.width && y >= 0 && y < height) g.ink[static_cast<std::size_t>(y) * g.width + x] = 1;
            }
        }
        pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
    return g;
}

}  // namespace

std::string draw_default_banner(const std::string& band_file, const std::string& publisher) {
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

    const std::string file = font_file();
    FT_Library library;
    if (file.empty() || FT_Init_FreeType(&library) != 0)
        throw PackError("no font to draw the default banner with (fontconfig found no sans-serif face)");
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owned_library(library, FT_Done_FreeType);
    FT_Face face;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
        throw PackError("cannot read the font " + file + " to draw the default banner");
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owned_face(face, FT_Done_Face);

    std::u32string name;
    for (char c : publisher) name.push_back(tools::windows1252_code_point(static_cast<unsigned char>(c)));
    Glyphs glyphs;
    for (int size = LARGEST_SIZE; size >= SMALLEST_SIZE; --size) {
        glyphs = draw_name(face, name, size);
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
