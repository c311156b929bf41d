#include "pe_image.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace pe {

namespace {

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint32_t u8(std::size_t at) const { return need(at, 1), bytes_[at]; }
    std::uint32_t u16(std::size_t at) const { return need(at, 2), bytes_[at] | bytes_[at + 1] << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::string text(std::size_t at, std::size_t max) const {
        std::string s;
        for (std::size_t i = 0; i < max && u8(at + i) != 0; i++) s += char(u8(at + i));
        return s;
    }
    std::vector<std::uint8_t> span(std::size_t at, std::size_t size) const {
        need(at, size);
        return {bytes_.begin() + at, bytes_.begin() + at + size};
    }
    void need(std::size_t at, std::size_t size) const {
        if (at > bytes_.size() || size > bytes_.size() - at)
            throw Malformed("reads past the end of the file at " + std::to_string(at));
    }

private:
    const std::vector<std::uint8_t>& bytes_;
};

// File offset of a relative virtual address, through the section that holds it.
std::size_t offset_of(const Image& image, std::uint32_t rva) {
    for (const Section& s : image.sections)
        if (rva >= s.virtual_address && rva < s.virtual_address + std::max(s.virtual_size, s.raw_size))
            return s.raw_offset + (rva - s.virtual_address);
    throw Malformed("address " + std::to_string(rva) + " lies in no section");
}

const int kMaxDirectoryEntries = 4096;

ResourceKey key_of(const Reader& r, std::size_t rsrc, std::uint32_t name_field) {
    ResourceKey key;
    if (name_field & 0x80000000u) {
        std::size_t at = rsrc + (name_field & 0x7FFFFFFFu);
        std::uint32_t length = r.u16(at);
        std::string name;
        for (std::uint32_t i = 0; i < length; i++) {
            std::uint32_t c = r.u16(at + 2 + 2 * i);
            if (c > 0x7F) throw Malformed("a resource name outside ASCII");
            name += char(c);
        }
        key.text = name;
    } else {
        key.id = std::uint16_t(name_field);
    }
    return key;
}

// The three levels of the resource tree: type, name, language.
void read_resources(const Reader& r, Image& image, std::size_t rsrc) {
    auto entries = [&](std::size_t directory, auto&& each) {
        std::uint32_t count = r.u16(directory + 12) + r.u16(directory + 14);
        if (count > kMaxDirectoryEntries) throw Malformed("a resource directory too long");
        for (std::uint32_t i = 0; i < count; i++) {
            std::size_t at = directory + 16 + 8 * i;
            each(r.u32(at), r.u32(at + 4));
        }
    };
    auto subdirectory = [&](std::uint32_t field) {
        if (!(field & 0x80000000u)) throw Malformed("a resource leaf where a directory belongs");
        return rsrc + (field & 0x7FFFFFFFu);
    };
    entries(rsrc, [&](std::uint32_t type_field, std::uint32_t type_target) {
        ResourceKey type = key_of(r, rsrc, type_field);
        entries(subdirectory(type_target), [&](std::uint32_t name_field, std::uint32_t name_target) {
            ResourceKey name = key_of(r, rsrc, name_field);
            entries(subdirectory(name_target), [&](std::uint32_t language, std::uint32_t data_field) {
                if (data_field & 0x80000000u) throw Malformed("a fourth level of resource directories");
                std::size_t data_entry = rsrc + data_field;
                std::size_t at = offset_of(image, r.u32(data_entry));
                image.resources.push_back(
                    ResourceEntry{type, name, std::uint16_t(language), r.span(at, r.u32(data_entry + 4))});
            });
        });
    });
}

void read_imports(const Reader& r, Image& image, std::uint32_t import_rva) {
    if (import_rva == 0) return;
    std::size_t at = offset_of(image, import_rva);
    for (int i = 0; i < kMaxDirectoryEntries; i++, at += 20) {
        std::uint32_t name_rva = r.u32(at + 12);
        if (name_rva == 0) return;
        image.imported_dlls.push_back(r.text(offset_of(image, name_rva), 256));
    }
    throw Malformed("an import table without end");
}

Image read(const std::vector<std::uint8_t>& file) {
    Reader r(file);
    if (r.u16(0) != 0x5A4D) throw Malformed("no MZ header");
    std::size_t pe = r.u32(0x3C);
    if (r.u32(pe) != 0x00004550) throw Malformed("no PE signature");
    Image image{};
    image.file_size = std::uint32_t(file.size());
    image.machine = std::uint16_t(r.u16(pe + 4));
    std::uint32_t section_count = r.u16(pe + 6);
    image.time_stamp = r.u32(pe + 8);
    std::uint32_t optional_size = r.u16(pe + 20);
    image.characteristics = std::uint16_t(r.u16(pe + 22));
    std::size_t optional = pe + 24;
    image.optional_magic = std::uint16_t(r.u16(optional));
    if (image.optional_magic != 0x10B) throw Malformed("not a PE32 optional header");
    image.subsystem = std::uint16_t(r.u16(optional + 68));
    std::uint32_t directory_count = r.u32(optional + 92);
    auto directory_rva = [&](std::uint32_t index) { return index < directory_count ? r.u32(optional + 96 + 8 * index) : 0; };
    std::size_t table = optional + optional_size;
    for (std::uint32_t i = 0; i < section_count; i++) {
        std::size_t at = table + 40 * i;
        image.sections.push_back(Section{r.text(at, 8), r.u32(at + 12), r.u32(at + 8), r.u32(at + 20), r.u32(at + 16)});
    }
    image.has_relocations = directory_rva(5) != 0 || !(image.characteristics & 0x0001);
    read_imports(r, image, directory_rva(1));
    if (std::uint32_t rsrc = directory_rva(2)) read_resources(r, image, offset_of(image, rsrc));
    return image;
}

}  // namespace

ReadResult read_image(const std::vector<std::uint8_t>& file) {
    try {
        return ReadResult{read(file), ""};
    } catch (const Malformed& e) {
        return ReadResult{std::nullopt, e.what()};
    }
}

}  // namespace pe
