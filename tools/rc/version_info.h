// A VERSIONINFO statement and its binary form, the VS_VERSIONINFO structure: the fixed
// information followed by a tree of blocks and values, each node a length, the length of
// its value, its kind, its key in UTF-16, then its value and its children, each aligned to
// four bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// A BLOCK (children only) or a VALUE (texts, or numbers as 16-bit words, 32-bit with L).
struct VersionNode {
    std::string key;                       // Windows-1252
    bool is_text = false;                  // a value given as texts
    std::u16string text;                   // the texts, each ended by its zero unit
    std::vector<std::uint8_t> binary;      // the numbers
    std::vector<VersionNode> children;
};

// The fixed part, VS_FIXEDFILEINFO: four 16-bit parts of each version, flags and kinds.
struct VersionInfo {
    std::uint16_t file_version[4] = {0, 0, 0, 0};
    std::uint16_t product_version[4] = {0, 0, 0, 0};
    std::uint32_t flags_mask = 0;
    std::uint32_t flags = 0;
    std::uint32_t os = 0;
    std::uint32_t type = 0;
    std::uint32_t subtype = 0;
    std::vector<VersionNode> blocks;
};

// Throws std::length_error when a node would be longer than its 16-bit length can say.
std::vector<std::uint8_t> encode_version_info(const VersionInfo& info);

}  // namespace rc
