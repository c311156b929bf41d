// What the tests check in a 32-bit Windows program file: its headers, the DLLs it imports and
// its resources with their bytes. The headers and the resources are read by the PE library
// (pe/); only the import table, which nothing else needs, is read here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pe/image.h"

namespace program_file {

using pe::Section;

// One resource: type and name are an integer identifier or, when `text` is set, a name
// (in UTF-8).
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

}  // namespace program_file
