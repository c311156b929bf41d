// A small 32-bit Windows program made in memory, laid out as the cross linker lays out its
// programs (file alignment 0x200, section alignment 0x1000, 16 data directories), for the
// cases a real program cannot show: every header field is the tests' to damage.
#pragma once

#include <cstdint>
#include <vector>

namespace pe_test {

// Offsets of the synthetic program's structures.
inline constexpr std::uint32_t kPeOffset = 0x80;
inline constexpr std::uint32_t kFileHeader = kPeOffset + 4;
inline constexpr std::uint32_t kOptionalHeader = kFileHeader + 20;
inline constexpr std::uint32_t kSectionTable = kOptionalHeader + 224;
inline constexpr std::uint32_t kSizeOfHeaders = 0x400;

// Two sections: .text (code, RVA 0x1000, file 0x400) and .data (RVA 0x2000, file 0x600),
// 0x200 bytes of raw data each, filled with a pattern.
std::vector<std::uint8_t> synthetic_program();

// The file offset of section `index`'s header.
inline constexpr std::uint32_t section_header(std::uint32_t index) { return kSectionTable + 40 * index; }

}  // namespace pe_test
