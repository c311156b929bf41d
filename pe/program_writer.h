// Writes a prebuilt 32-bit Windows program again with a list of resources as its new last
// section, `.rsrc`: the way a product's setup program is made without compiling anything.
//
// The program must be as the cross linker leaves it with stripped symbols: PE32 for Intel
// 386, no resources yet, not signed (signing comes last), its sections in order with nothing
// after the last one's raw data, and room in the headers for one more section header.
// Anything else is refused with a text that names the program (as `program_name`) and the
// rule; errors of the output and of resource files name those files. Nothing throws.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pe/resource_section.h"
#include "pe/result.h"

namespace pe {

// The image, at most, that a 32-bit Windows program may take in memory, and its file.
inline constexpr std::uint64_t kMaxImageSize = 0x7FFFFFFF;
inline constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFF;
// Resource files are copied this much at a time, whatever their size.
inline constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

// Writes the program with `resources` to the file `output` (created or truncated; on failure
// it is removed again). Returns an empty text when written, else what is wrong.
[[nodiscard]] std::string write_with_resources(std::span<const std::uint8_t> program, const std::string& program_name,
                                               const std::vector<ResourceInput>& resources, const std::string& output);

// The same program made in memory, for callers that keep it there.
Result<std::vector<std::uint8_t>> program_with_resources(std::span<const std::uint8_t> program,
                                                         const std::string& program_name,
                                                         const std::vector<ResourceInput>& resources);

}  // namespace pe
