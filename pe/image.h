// A 32-bit Windows program's headers and section table, read from its bytes, and the way from
// an address in the loaded image (RVA) to the bytes in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pe/result.h"

namespace pe {

struct DataDirectory {
    std::uint32_t rva = 0;  // for the certificate table, a file offset
    std::uint32_t size = 0;
    bool present() const { return rva != 0 || size != 0; }
};

struct Section {
    std::string name;  // up to 8 bytes, without the zeros that pad it
    std::uint32_t virtual_size = 0;
    std::uint32_t virtual_address = 0;
    std::uint32_t raw_size = 0;
    std::uint32_t raw_offset = 0;
    std::uint32_t characteristics = 0;
};

struct Image {
    std::uint64_t file_size = 0;

    // Where the headers lie in the file.
    std::uint32_t pe_offset = 0;  // e_lfanew: the "PE\0\0" signature
    std::uint32_t optional_header_offset = 0;
    std::uint32_t section_table_offset = 0;

    // The COFF file header.
    std::uint16_t machine = 0;
    std::uint32_t time_stamp = 0;
    std::uint32_t symbol_table_offset = 0;
    std::uint32_t symbol_count = 0;
    std::uint16_t optional_header_size = 0;
    std::uint16_t characteristics = 0;

    // The PE32 optional header.
    std::uint16_t magic = 0;
    std::uint32_t size_of_initialized_data = 0;
    std::uint32_t image_base = 0;
    std::uint32_t section_alignment = 0;
    std::uint32_t file_alignment = 0;
    std::uint32_t size_of_image = 0;
    std::uint32_t size_of_headers = 0;
    std::uint32_t checksum = 0;
    std::uint16_t subsystem = 0;
    std::uint16_t dll_characteristics = 0;
    std::vector<DataDirectory> directories;  // as many as the header declares, at most 16

    std::vector<Section> sections;  // in the table's order

    // The data directory entry `index`, empty when the header has none that far.
    DataDirectory directory(std::size_t index) const;
    // The file offset of the CheckSum field.
    std::uint64_t checksum_offset() const;
    // The section whose address range holds `rva`, or null.
    const Section* section_holding(std::uint32_t rva) const;
    // The file offset of the `size` bytes at `rva`, when they lie wholly inside one
    // section's raw data (which the reader has checked lies inside the file).
    std::optional<std::uint64_t> file_offset(std::uint32_t rva, std::uint32_t size) const;
};

// Reads the headers and the section table, checking every offset and count against the bytes
// before following it. A PE32+ (64-bit) program is refused.
Result<Image> read_image(std::span<const std::uint8_t> file);

}  // namespace pe
