// A resource section made from a list of resources: the tree the format requires, laid out
// once (every table, name, data entry and datum gets its offset), then turned into bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pe/resource_id.h"
#include "pe/result.h"

namespace pe {

// One resource to write: its data are either `bytes` or, when `file` is set, the `file_size`
// bytes of that host file, copied a piece at a time when the program is written.
struct ResourceInput {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0x0409;  // English (United States)
    std::vector<std::uint8_t> bytes;
    std::string file;
    std::uint64_t file_size = 0;

    bool from_file() const { return !file.empty(); }
    std::uint64_t size() const { return from_file() ? file_size : bytes.size(); }
};

// Each resource's data start on this boundary.
inline constexpr std::uint32_t kResourceDataAlignment = 8;

struct ResourceSectionLayout {
    // A directory entry: a name or number (a language is a number), and what it leads to.
    struct Entry {
        ResourceId key;
        bool to_table = false;   // a table of the next level, else a leaf
        std::size_t target = 0;  // index in `tables` or in `leaves`
    };
    struct Table {
        std::uint32_t offset = 0;
        std::uint16_t named = 0;     // the first `named` entries are names
        std::uint16_t numbered = 0;  // then the numbers
        std::vector<Entry> entries;
    };
    struct Leaf {
        std::size_t input = 0;           // index in the list of inputs
        std::uint32_t entry_offset = 0;  // of its data entry
        std::uint32_t data_offset = 0;
        std::uint32_t size = 0;
    };

    std::uint32_t section_rva = 0;                         // the data entries hold RVAs
    std::vector<Table> tables;                             // the root first, then the types' tables, then the names'
    std::vector<Leaf> leaves;                              // in the order of their data
    std::map<std::u16string, std::uint32_t> name_offsets;  // each distinct name stored once
    std::uint32_t directory_size = 0;                      // tables, data entries and names: where the data begin
    std::uint32_t size = 0;                                // the section's bytes in use, up to the last datum's end
};

// Sorts the resources into the format's order (names before numbers at every level) and fixes
// every offset for a section at `section_rva`. Refuses two resources of one type, name and
// language, a name longer than 65535 UTF-16 units, a resource given both bytes and a file, and
// a section of 4 GiB or more.
Result<ResourceSectionLayout> lay_out_resource_section(const std::vector<ResourceInput>& inputs,
                                                       std::uint32_t section_rva);

// The first `directory_size` bytes of the section: everything but the data.
std::vector<std::uint8_t> resource_directory_bytes(const ResourceSectionLayout& layout);

}  // namespace pe
