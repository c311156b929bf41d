#include "pe_image.h"

#include "pe/resource_tree.h"

namespace program_file {

namespace {

constexpr std::size_t kImportDirectory = 1;
constexpr std::size_t kRelocationDirectory = 5;
constexpr std::uint16_t kRelocationsStripped = 0x0001;
constexpr int kMaxImports = 4096;

ResourceKey key_of(const pe::ResourceId& id) {
    ResourceKey key;
    if (id.is_name())
        key.text = pe::describe(id);
    else
        key.id = id.number;
    return key;
}

std::uint32_t u32(const std::vector<std::uint8_t>& f, std::uint64_t at) {
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | std::uint32_t(f[at + 3]) << 24;
}

// The DLL names of the import directory: 20-byte descriptors up to one whose name is zero.
std::optional<std::string> read_imports(const pe::Image& image, const std::vector<std::uint8_t>& file,
                                        std::vector<std::string>& dlls) {
    const std::uint32_t table = image.directory(kImportDirectory).rva;
    if (table == 0) return std::nullopt;
    for (int i = 0; i < kMaxImports; ++i) {
        const auto descriptor = image.file_offset(table + 20 * i, 20);
        if (!descriptor) return "an import descriptor lies outside the sections' raw data";
        const std::uint32_t name_rva = u32(file, *descriptor + 12);
        if (name_rva == 0) return std::nullopt;
        std::string name;
        for (std::uint32_t c = 0;; ++c) {
            const auto byte = image.file_offset(name_rva + c, 1);
            if (!byte) return "an imported DLL's name runs out of its section";
            if (file[*byte] == 0) break;
            name += char(file[*byte]);
        }
        dlls.push_back(name);
    }
    return "an import table without end";
}

}  // namespace

ReadResult read_image(const std::vector<std::uint8_t>& file) {
    const pe::Result<pe::Image> read = pe::read_image(file);
    if (!read) return ReadResult{std::nullopt, read.error};
    const pe::Image& pe_image = *read;
    Image image{};
    image.machine = pe_image.machine;
    image.characteristics = pe_image.characteristics;
    image.time_stamp = pe_image.time_stamp;
    image.optional_magic = pe_image.magic;
    image.subsystem = pe_image.subsystem;
    image.file_size = std::uint32_t(file.size());
    image.sections = pe_image.sections;
    image.has_relocations =
        pe_image.directory(kRelocationDirectory).rva != 0 || !(pe_image.characteristics & kRelocationsStripped);
    if (std::optional<std::string> error = read_imports(pe_image, file, image.imported_dlls))
        return ReadResult{std::nullopt, *error};
    const auto resources = pe::read_resources(pe_image, file);
    if (!resources) return ReadResult{std::nullopt, resources.error};
    for (const pe::Resource& r : *resources)
        image.resources.push_back(ResourceEntry{
            key_of(r.type), key_of(r.name), r.language,
            std::vector<std::uint8_t>(file.begin() + r.file_offset, file.begin() + r.file_offset + r.size)});
    return ReadResult{std::move(image), ""};
}

}  // namespace program_file
