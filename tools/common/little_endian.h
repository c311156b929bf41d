// Reading the little-endian numbers of Windows file formats (bitmaps, icons) from their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tools {

// The 16-bit number at bytes[at] and bytes[at + 1]; the caller has checked that both exist.
inline std::uint16_t read_u16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The 32-bit number at bytes[at] to bytes[at + 3]; the caller has checked that they exist.
inline std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    return read_u16(bytes, at) | (static_cast<std::uint32_t>(read_u16(bytes, at + 2)) << 16);
}

}  // namespace tools
