// Reads what the tests check in a 32-bit Windows program file: its headers, the DLLs it
// imports and the resources in its .rsrc section. Written from the published PE format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pe {

struct Section {
    std::string name;
    std::uint32_t virtual_address;
    std::uint32_t virtual_size;
    std::uint32_t raw_offset;
    std::uint32_t raw_size;
};

// One resource: type and name are an integer identifier or, when `text` is set, a name.
struct ResourceKey {
    std::uint16_t id = 0;
    std::optional<std::string> text;
    bool operator==(const ResourceKey&) const = default;
};

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    std::uint16_t language;
    std::vector<std::uint8_t> data;
};

struct Image {
    std::uint16_t machine;
    std::uint16_t characteristics;
    std::uint32_t time_stamp;
    std::uint16_t optional_magic;
    std::uint16_t subsystem;
    std::uint32_t file_size;
    std::vector<Section> sections;
    std::vector<std::string> imported_dlls;
    std::vector<ResourceEntry> resources;
    bool has_relocations;
};

// The program's description, or an explanation of what in the file is not as the format
// requires.
struct ReadResult {
    std::optional<Image> image;
    std::string error;
};
ReadResult read_image(const std::vector<std::uint8_t>& file);

}  // namespace pe
