#include "synthetic_program.h"

#include <cstring>

#include "pe/header_fields.h"
#include "pe/little_endian.h"

namespace pe_test {

namespace f = pe::fields;

std::vector<std::uint8_t> synthetic_program() {
    std::vector<std::uint8_t> file(kSizeOfHeaders + 2 * 0x200, 0);
    std::span<std::uint8_t> b(file);
    pe::put16(b, 0, 0x5A4D);
    pe::put32(b, f::kPeOffset, kPeOffset);
    pe::put32(b, kPeOffset, f::kPeSignature);
    pe::put16(b, kFileHeader + f::kMachine, f::kMachineI386);
    pe::put16(b, kFileHeader + f::kNumberOfSections, 2);
    pe::put16(b, kFileHeader + f::kSizeOfOptionalHeader, 224);
    pe::put16(b, kFileHeader + f::kCharacteristics, 0x0103);  // executable, 32-bit, no relocations
    pe::put16(b, kOptionalHeader + f::kMagic, f::kPe32Magic);
    pe::put32(b, kOptionalHeader + f::kSizeOfInitializedData, 0x200);
    pe::put32(b, kOptionalHeader + 16, 0x1000);  // AddressOfEntryPoint
    pe::put32(b, kOptionalHeader + f::kImageBase, 0x400000);
    pe::put32(b, kOptionalHeader + f::kSectionAlignment, 0x1000);
    pe::put32(b, kOptionalHeader + f::kFileAlignment, 0x200);
    pe::put16(b, kOptionalHeader + 40, 4);  // MajorOperatingSystemVersion
    pe::put16(b, kOptionalHeader + 48, 4);  // MajorSubsystemVersion
    pe::put32(b, kOptionalHeader + f::kSizeOfImage, 0x3000);
    pe::put32(b, kOptionalHeader + f::kSizeOfHeaders, kSizeOfHeaders);
    pe::put16(b, kOptionalHeader + f::kSubsystem, 2);
    pe::put32(b, kOptionalHeader + f::kNumberOfRvaAndSizes, 16);

    struct Plan {
        const char* name;
        std::uint32_t rva, offset, characteristics;
    };
    const Plan sections[] = {{".text", 0x1000, 0x400, 0x60000020}, {".data", 0x2000, 0x600, 0xC0000040}};
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t h = section_header(i);
        std::memcpy(&file[h], sections[i].name, std::strlen(sections[i].name));
        pe::put32(b, h + f::kVirtualSize, 0x180);
        pe::put32(b, h + f::kVirtualAddress, sections[i].rva);
        pe::put32(b, h + f::kSizeOfRawData, 0x200);
        pe::put32(b, h + f::kPointerToRawData, sections[i].offset);
        pe::put32(b, h + f::kSectionCharacteristics, sections[i].characteristics);
        for (std::uint32_t j = 0; j < 0x200; ++j)
            file[sections[i].offset + j] = static_cast<std::uint8_t>(i * 0x40 + j * 7);
    }
    return file;
}

}  // namespace pe_test
