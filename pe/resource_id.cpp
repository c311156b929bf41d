#include "pe/resource_id.h"

namespace pe {

namespace {

// Unicode code points of Windows-1252's bytes 0x80 to 0x9F, from the code page's published
// table; the rest of the code page is Latin-1. The five bytes it leaves unassigned keep the
// C1 control of their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

ResourceId ResourceId::from_windows1252(std::string_view text) {
    std::u16string name;
    for (unsigned char byte : text)
        name += byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
    return named(std::move(name));
}

std::strong_ordering operator<=>(const ResourceId& a, const ResourceId& b) {
    if (a.is_name() != b.is_name()) return a.is_name() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (!a.is_name()) return a.number <=> b.number;
    // char16_t is unsigned: code units compare as numbers.
    const int c = a.name.compare(b.name);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

std::string describe(const ResourceId& id) {
    if (!id.is_name()) return "#" + std::to_string(id.number);
    std::string out;
    const std::u16string& s = id.name;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;  // a lone surrogate
        append_utf8(out, c);
    }
    return out;
}

}  // namespace pe
