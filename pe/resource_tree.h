// The resources a program carries, read from its resource directory (data directory 2): the
// three levels of type, name and language flattened into one list.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pe/image.h"
#include "pe/resource_id.h"
#include "pe/result.h"

namespace pe {

struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
    std::uint32_t code_page = 0;
    std::uint64_t file_offset = 0;  // of the data; checked to lie inside its section's raw data
};

// Every resource of `image` (read from `file`) in the directory's order; none when the program
// has no resource directory. Any table, entry, name or data entry outside the resource
// section's raw data, a loop or a shared subtree, a fourth level, a data range outside its
// section, and more than a bounded amount of work is a refusal that says which.
Result<std::vector<Resource>> read_resources(const Image& image, std::span<const std::uint8_t> file);

}  // namespace pe
