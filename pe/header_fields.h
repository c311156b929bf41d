// Where the fields this library reads and writes lie in the headers of a PE32 program, as the
// PE/COFF format publishes them: offsets from the start of each structure.
#pragma once

#include <cstdint>

namespace pe::fields {

// The MS-DOS header at the file's start.
inline constexpr std::uint32_t kDosMagic = 0x5A4D;  // "MZ"
inline constexpr std::uint32_t kDosHeaderSize = 64;
inline constexpr std::uint32_t kPeOffset = 0x3C;  // e_lfanew

// The signature "PE\0\0" at e_lfanew, then the COFF file header.
inline constexpr std::uint32_t kPeSignature = 0x00004550;
inline constexpr std::uint32_t kSignatureSize = 4;
inline constexpr std::uint32_t kFileHeaderSize = 20;
inline constexpr std::uint32_t kMachine = 0;
inline constexpr std::uint32_t kNumberOfSections = 2;
inline constexpr std::uint32_t kTimeDateStamp = 4;
inline constexpr std::uint32_t kPointerToSymbolTable = 8;
inline constexpr std::uint32_t kNumberOfSymbols = 12;
inline constexpr std::uint32_t kSizeOfOptionalHeader = 16;
inline constexpr std::uint32_t kCharacteristics = 18;

inline constexpr std::uint16_t kMachineI386 = 0x014C;

// The PE32 optional header.
inline constexpr std::uint16_t kPe32Magic = 0x10B;
inline constexpr std::uint16_t kPe32PlusMagic = 0x20B;
inline constexpr std::uint32_t kMagic = 0;
inline constexpr std::uint32_t kSizeOfInitializedData = 8;
inline constexpr std::uint32_t kImageBase = 28;
inline constexpr std::uint32_t kSectionAlignment = 32;
inline constexpr std::uint32_t kFileAlignment = 36;
inline constexpr std::uint32_t kSizeOfImage = 56;
inline constexpr std::uint32_t kSizeOfHeaders = 60;
inline constexpr std::uint32_t kCheckSum = 64;
inline constexpr std::uint32_t kSubsystem = 68;
inline constexpr std::uint32_t kDllCharacteristics = 70;
inline constexpr std::uint32_t kNumberOfRvaAndSizes = 92;
inline constexpr std::uint32_t kDataDirectories = 96;  // 8 bytes each: RVA, size
inline constexpr std::uint32_t kDataDirectorySize = 8;
inline constexpr std::uint32_t kMaxDataDirectories = 16;

inline constexpr std::uint32_t kResourceDirectory = 2;
inline constexpr std::uint32_t kCertificateDirectory = 4;  // a file offset, not an RVA

// A section header of the section table.
inline constexpr std::uint32_t kSectionHeaderSize = 40;
inline constexpr std::uint32_t kSectionName = 0;  // 8 bytes, padded with zeros
inline constexpr std::uint32_t kVirtualSize = 8;
inline constexpr std::uint32_t kVirtualAddress = 12;
inline constexpr std::uint32_t kSizeOfRawData = 16;
inline constexpr std::uint32_t kPointerToRawData = 20;
inline constexpr std::uint32_t kSectionCharacteristics = 36;
// The loader of 32-bit Windows takes at most this many sections.
inline constexpr std::uint32_t kMaxSections = 96;

inline constexpr std::uint32_t kScnInitializedData = 0x00000040;
inline constexpr std::uint32_t kScnMemRead = 0x40000000;

// The resource directory: a table header, then its entries; the leaves are data entries.
inline constexpr std::uint32_t kResourceTableSize = 16;
inline constexpr std::uint32_t kResourceTableNamedCount = 12;
inline constexpr std::uint32_t kResourceTableIdCount = 14;
inline constexpr std::uint32_t kResourceEntrySize = 8;
inline constexpr std::uint32_t kResourceDataEntrySize = 16;  // RVA, size, code page, reserved
inline constexpr std::uint32_t kHighBit = 0x80000000u;       // a name entry; a subdirectory

}  // namespace pe::fields
