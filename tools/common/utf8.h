// Reading UTF-8, the encoding of product descriptions and of the texts they name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// The sequence that starts at text[at]: its code point into code_point and its length in
// bytes, or 0 when the bytes there are no sequence (a stray byte, or one cut short). `at`
// lies inside the text.
inline std::size_t read_utf8(std::string_view text, std::size_t at, char32_t& code_point) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t extra;
    if (lead < 0x80) { code_point = lead; extra = 0; }
    else if ((lead & 0xE0) == 0xC0) { code_point = lead & 0x1F; extra = 1; }
    else if ((lead & 0xF0) == 0xE0) { code_point = lead & 0x0F; extra = 2; }
    else if ((lead & 0xF8) == 0xF0) { code_point = lead & 0x07; extra = 3; }
    else return 0;
    if (at + extra >= text.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    return extra + 1;
}

// Appends the UTF-8 sequence of a code point below 0x110000.
inline void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace tools
