// banner-font OUTPUT: writes the default banner's letters (banner_font.h) in every size the
// banner tries, each Windows-1252 byte as FreeType measures and draws it in the bold
// sans-serif face fontconfig picks: hinted, one bit a pixel, without kerning.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>
#include <string>

#include "banner_font.h"
#include "common/windows1252.h"
#include "pack_command.h"

// fontconfig keeps what it read of its configuration until the process ends, so a sanitizer
// build would stop on it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BANNER_FONT_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BANNER_FONT_LEAK_CHECKED 1
#endif
#ifdef BANNER_FONT_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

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

// One byte's letter at the face's current size: its advance as an outline, and as drawn in
// one bit a pixel with its picture.
pack::BannerGlyph draw_glyph(FT_Face face, unsigned char byte) {
    const char32_t code_point = tools::windows1252_code_point(byte);
    pack::BannerGlyph glyph;
    if (FT_Load_Char(face, code_point, FT_LOAD_DEFAULT) == 0) {
        glyph.measured = true;
        glyph.measure_advance = static_cast<int>(face->glyph->advance.x >> 6);
    }
    if (FT_Load_Char(face, code_point, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return glyph;
    const FT_Bitmap& b = face->glyph->bitmap;
    glyph.drawn = true;
    glyph.draw_advance = static_cast<int>(face->glyph->advance.x >> 6);
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<int>(b.width);
    glyph.rows = static_cast<int>(b.rows);
    glyph.ink.assign(static_cast<std::size_t>(b.width) * b.rows, 0);
    for (unsigned row = 0; row < b.rows; ++row)
        for (unsigned col = 0; col < b.width; ++col)
            glyph.ink[row * b.width + col] = b.pixel_mode == FT_PIXEL_MODE_MONO
                                                 ? (b.buffer[row * b.pitch + col / 8] >> (7 - col % 8)) & 1
                                                 : b.buffer[row * b.pitch + col] >= 128;
    return glyph;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: banner-font OUTPUT\n");
        return 2;
    }
    const std::string file = font_file();
    FT_Library library;
    if (file.empty() || FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "banner-font: fontconfig found no sans-serif face to draw the default banner with\n");
        return 1;
    }
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owned_library(library, FT_Done_FreeType);
    FT_Face face;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "banner-font: cannot read the font %s\n", file.c_str());
        return 1;
    }
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owned_face(face, FT_Done_Face);
    pack::BannerFont font;
    font.face = std::string(face->family_name ? face->family_name : "") + " " + (face->style_name ? face->style_name : "");
    for (int pixels = pack::BANNER_LARGEST_SIZE; pixels >= pack::BANNER_SMALLEST_SIZE; --pixels) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
        pack::BannerSize size;
        size.pixels = pixels;
        size.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        size.descent = static_cast<int>(-face->size->metrics.descender >> 6);
        for (int byte = 0; byte < 256; ++byte)
            size.glyphs[static_cast<std::size_t>(byte)] = draw_glyph(face, static_cast<unsigned char>(byte));
        font.sizes.push_back(std::move(size));
    }
    if (!pack::write_if_changed(argv[1], pack::write_banner_font(font))) {
        std::fprintf(stderr, "banner-font: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
