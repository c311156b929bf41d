// Windows-1252, the code page of the installer's texts: it differs from Latin-1 only in the
// bytes 0x80 to 0x9F.
#pragma once

namespace tools {

// Code points of the bytes 0x80 to 0x9F, from the published table. The five bytes the code
// page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
inline constexpr char32_t windows1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Unicode code point of a Windows-1252 byte.
inline char32_t windows1252_code_point(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return windows1252_high[byte - 0x80];
    return byte;
}

// The Windows-1252 byte of a code point, or -1 for one the code page cannot hold.
inline int windows1252_byte(char32_t cp) {
    for (int i = 0; i < 32; ++i)
        if (windows1252_high[i] == cp) return 0x80 + i;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    return -1;
}

}  // namespace tools
