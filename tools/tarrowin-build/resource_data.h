// The resources' bytes laid end to end for an object file: each resource at an offset that
// is a multiple of 8, the whole cut into sections of one size, so that no section, and so
// no linker's buffer for one, grows with the largest payload.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "script_compiler.h"

namespace build {

struct ResourceData {
    std::vector<std::uint64_t> offsets;  // of each resource
    std::uint64_t size = 0;              // of them all, the padding between included

    static constexpr std::uint64_t section_size = std::uint64_t{1} << 20;  // a multiple of every alignment
    std::uint64_t section_count() const { return (size + section_size - 1) / section_size; }
    std::uint64_t section_length(std::uint64_t section) const {
        return std::min(section_size, size - section * section_size);
    }
};

ResourceData lay_out(const std::vector<rc::CompiledResource>& resources);

// Writes the resources' bytes and padding as laid out, reading a data file a piece at a
// time. Throws BuildError when a data file cannot be read or no longer has its size.
void write_resource_data(std::FILE* out, const std::vector<rc::CompiledResource>& resources, const ResourceData& layout,
                         const std::string& out_path);

}  // namespace build
