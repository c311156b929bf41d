#include "page_font.h"

namespace pack {

namespace {

// The advance of each Windows-1252 byte in pixels, measured with winsim's text services in
// the pages' font (its face for "MS Sans Serif", 11 pixels to the em, hinted). The pages'
// labels test measures the same font through the dialogs and holds this table to it.
const unsigned char PAGE_FONT_ADVANCES[256] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x00
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x10
     3,  2,  4,  6,  6, 10,  7,  2,  4,  4,  4,  6,  3,  4,  3,  3,  // 0x20
     6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  3,  3,  6,  6,  6,  6,  // 0x30
    11,  8,  7,  7,  7,  6,  6,  8,  7,  2,  5,  7,  6,  8,  7,  8,  // 0x40
     6,  8,  7,  7,  6,  7,  8, 10,  7,  8,  7,  3,  3,  3,  5,  6,  // 0x50
     4,  6,  6,  6,  6,  6,  4,  6,  6,  2,  2,  5,  2,  8,  6,  6,  // 0x60
     6,  6,  4,  6,  3,  6,  6, 10,  6,  6,  6,  4,  2,  4,  6,  4,  // 0x70
     6,  4,  2,  6,  4, 11,  6,  6,  4, 11,  7,  4, 11,  4,  7,  4,  // 0x80
     4,  2,  2,  4,  4,  4,  6, 11,  4, 11,  6,  4, 10,  4,  6,  8,  // 0x90
     3,  2,  7,  6,  7,  6,  2,  6,  4,  8,  4,  6,  6,  4,  8,  6,  // 0xA0
     4,  6,  4,  4,  4,  6,  6,  3,  4,  4,  5,  6,  9, 10, 10,  6,  // 0xB0
     8,  8,  8,  8,  8,  8, 11,  7,  6,  6,  6,  6,  2,  2,  2,  2,  // 0xC0
     8,  7,  8,  8,  8,  8,  8,  6,  8,  7,  7,  7,  7,  8,  7,  7,  // 0xD0
     6,  6,  6,  6,  6,  6, 10,  6,  6,  6,  6,  6,  2,  2,  2,  2,  // 0xE0
     6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  6,  // 0xF0
};

}  // namespace

int page_text_width(const std::string& text) {
    int width = 0;
    for (char c : text) width += PAGE_FONT_ADVANCES[static_cast<unsigned char>(c)];
    return width;
}

}  // namespace pack
