#include "page_font.h"

namespace pack {

namespace {

// The advance of each Windows-1252 byte in pixels, measured with winsim's text services in
// the pages' font (its face for "MS Sans Serif", 11 pixels to the em, hinted). The pages'
// labels test measures the same fonts through winsim and holds these tables to them.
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

// The same for the stock system font, 16 pixels high and bold.
const unsigned char SYSTEM_FONT_ADVANCES[256] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x00
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x10
     4,  4,  7,  8,  8, 10, 10,  3,  5,  5,  5,  8,  4,  5,  4,  4,  // 0x20
     8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  4,  4,  8,  8,  8,  9,  // 0x30
    14,  9, 10, 10, 10,  9,  9, 11, 10,  4,  8, 10,  8, 13, 10, 11,  // 0x40
     9, 11, 10,  9,  8, 10,  9, 13,  9, 10,  8,  5,  4,  5,  8,  8,  // 0x50
     5,  8,  9,  8,  9,  9,  5,  9,  9,  4,  4,  8,  4, 12,  9,  9,  // 0x60
     9,  9,  6,  8,  5,  9,  8, 11,  8,  8,  7,  5,  3,  5,  8,  5,  // 0x70
     8,  5,  4,  8,  7, 14,  8,  8,  5, 12,  9,  5, 15,  5,  8,  5,  // 0x80
     5,  4,  4,  7,  7,  5,  8, 14,  5, 14,  8,  5, 13,  5,  7, 10,  // 0x90
     4,  4,  7,  8,  8,  8,  3,  8,  5, 10,  5,  8,  8,  5, 10,  8,  // 0xA0
     6,  8,  5,  5,  5,  8,  8,  4,  5,  5,  5,  8, 12, 12, 12,  9,  // 0xB0
     9,  9,  9,  9,  9,  9, 15, 10,  9,  9,  9,  9,  4,  4,  4,  4,  // 0xC0
    10, 10, 11, 11, 11, 11, 11,  8, 11, 10, 10, 10, 10, 10,  9,  8,  // 0xD0
     8,  8,  8,  8,  8,  8, 13,  8,  9,  9,  9,  9,  4,  4,  4,  4,  // 0xE0
     9,  9,  9,  9,  9,  9,  9,  8,  9,  9,  9,  9,  9,  8,  9,  8,  // 0xF0
};

int width_in(const unsigned char (&advances)[256], const std::string& text) {
    int width = 0;
    for (char c : text) width += advances[static_cast<unsigned char>(c)];
    return width;
}

}  // namespace

int system_text_width(const std::string& text) { return width_in(SYSTEM_FONT_ADVANCES, text); }

int page_text_width(const std::string& text) { return width_in(PAGE_FONT_ADVANCES, text); }

std::vector<std::string> wrap_page_line(const std::string& line, int room) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (page_text_width(line.substr(start)) > room) {
        // The last space before which the piece still fits; failing that, the end of its
        // first word. A space among the leading ones ends no piece.
        const std::size_t first_letter = line.find_first_not_of(' ', start);
        std::size_t cut = std::string::npos;
        for (std::size_t space = line.find(' ', first_letter); space != std::string::npos;
             space = line.find(' ', space + 1)) {
            if (line[space - 1] == ' ') continue;
            const bool fits = page_text_width(line.substr(start, space - start)) <= room;
            if (fits || cut == std::string::npos) cut = space;
            if (!fits) break;
        }
        if (cut == std::string::npos) break;  // one word to the end of the line
        lines.push_back(line.substr(start, cut - start));
        start = line.find_first_not_of(' ', cut);
        if (start == std::string::npos) return lines;  // only spaces were left
    }
    lines.push_back(line.substr(start));
    return lines;
}

}  // namespace pack
