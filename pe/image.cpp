#include "pe/image.h"

#include <algorithm>

#include "pe/header_fields.h"
#include "pe/little_endian.h"

namespace pe {

namespace f = fields;

namespace {

// What read_image says when the headers do not hold: the first words tell a file that is no
// Windows program from one that is damaged.
struct Refusal {
    std::string why;
};

// True when the `size` bytes at `at` lie inside a file of `file_size` bytes; no overflow for
// any operands.
bool inside(std::uint64_t at, std::uint64_t size, std::uint64_t file_size) {
    return at <= file_size && size <= file_size - at;
}

void require_inside(std::uint64_t at, std::uint64_t size, std::uint64_t file_size, const std::string& why) {
    if (!inside(at, size, file_size)) throw Refusal{why};
}

std::string hex(std::uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return "0x" + s;
}

void read_headers(std::span<const std::uint8_t> file, Image& image) {
    const std::uint64_t size = file.size();
    if (size < 2 || get16(file, 0) != f::kDosMagic) throw Refusal{"not a Windows program: no MZ header"};
    require_inside(0, f::kDosHeaderSize, size, "not a Windows program: the MS-DOS header is cut short");
    image.pe_offset = get32(file, f::kPeOffset);
    require_inside(
        image.pe_offset, f::kSignatureSize + f::kFileHeaderSize, size,
        "not a Windows program: the PE header lies beyond the file's end (e_lfanew " + hex(image.pe_offset) + ")");
    if (get32(file, image.pe_offset) != f::kPeSignature)
        throw Refusal{"not a Windows program: no PE signature at e_lfanew " + hex(image.pe_offset)};

    const std::size_t coff = image.pe_offset + f::kSignatureSize;
    image.machine = get16(file, coff + f::kMachine);
    const std::uint32_t section_count = get16(file, coff + f::kNumberOfSections);
    image.time_stamp = get32(file, coff + f::kTimeDateStamp);
    image.symbol_table_offset = get32(file, coff + f::kPointerToSymbolTable);
    image.symbol_count = get32(file, coff + f::kNumberOfSymbols);
    image.optional_header_size = get16(file, coff + f::kSizeOfOptionalHeader);
    image.characteristics = get16(file, coff + f::kCharacteristics);

    image.optional_header_offset = static_cast<std::uint32_t>(coff + f::kFileHeaderSize);
    const std::uint64_t optional = image.optional_header_offset;
    if (image.optional_header_size < 2)
        throw Refusal{"not a Windows program: it has no optional header (an object file?)"};
    require_inside(optional, 2, size, "a damaged Windows program: the optional header lies beyond the file's end");
    image.magic = get16(file, optional + f::kMagic);
    if (image.magic == f::kPe32PlusMagic)
        throw Refusal{"a 64-bit Windows program (PE32+): only 32-bit programs (PE32) are read"};
    if (image.magic != f::kPe32Magic)
        throw Refusal{"not a Windows program: unknown optional header magic " + hex(image.magic)};
    if (image.optional_header_size < f::kDataDirectories)
        throw Refusal{"a damaged Windows program: the optional header is too short for PE32 (" +
                      std::to_string(image.optional_header_size) + " bytes)"};
    require_inside(optional, image.optional_header_size, size,
                   "a damaged Windows program: the optional header runs past the file's end");

    image.size_of_initialized_data = get32(file, optional + f::kSizeOfInitializedData);
    image.image_base = get32(file, optional + f::kImageBase);
    image.section_alignment = get32(file, optional + f::kSectionAlignment);
    image.file_alignment = get32(file, optional + f::kFileAlignment);
    image.size_of_image = get32(file, optional + f::kSizeOfImage);
    image.size_of_headers = get32(file, optional + f::kSizeOfHeaders);
    image.checksum = get32(file, optional + f::kCheckSum);
    image.subsystem = get16(file, optional + f::kSubsystem);
    image.dll_characteristics = get16(file, optional + f::kDllCharacteristics);

    const std::uint32_t directory_count = get32(file, optional + f::kNumberOfRvaAndSizes);
    if (directory_count > f::kMaxDataDirectories)
        throw Refusal{"a damaged Windows program: " + std::to_string(directory_count) +
                      " data directories declared, at most 16 exist"};
    if (f::kDataDirectories + f::kDataDirectorySize * directory_count > image.optional_header_size)
        throw Refusal{"a damaged Windows program: the data directories run past the optional header"};
    for (std::uint32_t i = 0; i < directory_count; ++i) {
        const std::size_t at = optional + f::kDataDirectories + f::kDataDirectorySize * i;
        image.directories.push_back(DataDirectory{get32(file, at), get32(file, at + 4)});
    }

    image.section_table_offset = static_cast<std::uint32_t>(optional + image.optional_header_size);
    if (section_count > f::kMaxSections)
        throw Refusal{"a damaged Windows program: " + std::to_string(section_count) +
                      " sections, Windows loads at most 96"};
    require_inside(image.section_table_offset, std::uint64_t{f::kSectionHeaderSize} * section_count, size,
                   "a damaged Windows program: the section table runs past the file's end");
}

void read_sections(std::span<const std::uint8_t> file, Image& image) {
    const std::uint32_t count = get16(file, image.pe_offset + f::kSignatureSize + f::kNumberOfSections);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = image.section_table_offset + std::size_t{f::kSectionHeaderSize} * i;
        Section s;
        for (std::size_t c = 0; c < 8 && file[at + c] != 0; ++c) s.name += static_cast<char>(file[at + c]);
        s.virtual_size = get32(file, at + f::kVirtualSize);
        s.virtual_address = get32(file, at + f::kVirtualAddress);
        s.raw_size = get32(file, at + f::kSizeOfRawData);
        s.raw_offset = get32(file, at + f::kPointerToRawData);
        s.characteristics = get32(file, at + f::kSectionCharacteristics);
        if (s.raw_size != 0 && !inside(s.raw_offset, s.raw_size, file.size()))
            throw Refusal{"a damaged Windows program: the raw data of section " + std::to_string(i + 1) + " (" +
                          s.name + ") runs past the file's end"};
        image.sections.push_back(std::move(s));
    }
}

}  // namespace

DataDirectory Image::directory(std::size_t index) const {
    return index < directories.size() ? directories[index] : DataDirectory{};
}

std::uint64_t Image::checksum_offset() const { return std::uint64_t{optional_header_offset} + f::kCheckSum; }

const Section* Image::section_holding(std::uint32_t rva) const {
    for (const Section& s : sections) {
        const std::uint32_t span = std::max(s.virtual_size, s.raw_size);
        if (rva >= s.virtual_address && rva - s.virtual_address < span) return &s;
    }
    return nullptr;
}

std::optional<std::uint64_t> Image::file_offset(std::uint32_t rva, std::uint32_t size) const {
    const Section* s = section_holding(rva);
    if (!s) return std::nullopt;
    const std::uint64_t into = rva - s->virtual_address;
    // Bytes past the raw data are the loader's zeros, not the file's.
    if (!inside(into, size, s->raw_size)) return std::nullopt;
    // A section without raw data may name any file offset: the reader checked only those
    // that hold bytes.
    if (!inside(s->raw_offset + into, size, file_size)) return std::nullopt;
    return s->raw_offset + into;
}

Result<Image> read_image(std::span<const std::uint8_t> file) {
    Image image;
    image.file_size = file.size();
    try {
        read_headers(file, image);
        read_sections(file, image);
    } catch (const Refusal& r) {
        return Result<Image>::failure(r.why);
    }
    return Result<Image>::success(std::move(image));
}

}  // namespace pe
