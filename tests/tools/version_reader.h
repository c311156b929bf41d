// Reads a version resource back in tests, as the published VS_VERSIONINFO layout describes
// it: each node a length, a value length (characters for texts, bytes otherwise), a kind, a
// UTF-16 key, then its value and its children from four-byte boundaries.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "template_reader.h"

struct VersionNodeView {
    std::string key;
    std::uint16_t kind = 0;  // 1 text, 0 binary
    std::uint16_t value_length = 0;
    std::vector<std::uint8_t> value;
    std::vector<VersionNodeView> children;
};

// Throws std::out_of_range when a length leads outside the resource or its parent.
inline VersionNodeView read_version_node(TemplateReader& r, std::size_t end) {
    const std::size_t start = r.pos;
    VersionNodeView node;
    const std::uint16_t length = r.word();
    node.value_length = r.word();
    node.kind = r.word();
    if (length < 6 || start + length > end) throw std::out_of_range("a node runs past its parent");
    for (char16_t c : r.wide()) node.key.push_back(c < 0x80 ? char(c) : '?');
    r.align(4);
    const std::size_t value_bytes = node.kind == 1 ? node.value_length * 2u : node.value_length;
    if (r.pos + value_bytes > start + length) throw std::out_of_range("a value runs past its node");
    node.value.assign(r.data + r.pos, r.data + r.pos + value_bytes);
    r.pos += value_bytes;
    r.align(4);
    while (r.pos < start + length) {
        node.children.push_back(read_version_node(r, start + length));
        r.align(4);
    }
    r.pos = start + length;
    return node;
}

inline VersionNodeView read_version_resource(const std::vector<std::uint8_t>& bytes) {
    TemplateReader r{bytes.data(), bytes.size()};
    VersionNodeView root = read_version_node(r, bytes.size());
    if (root.key != "VS_VERSION_INFO") throw std::out_of_range("no VS_VERSION_INFO at the start");
    return root;
}

// A text value without its terminator, the UTF-16 narrowed to ASCII ('?' beyond).
inline std::string version_text(const VersionNodeView& node) {
    std::string text;
    for (std::size_t i = 0; i + 1 < node.value.size(); i += 2) {
        const std::uint16_t c = std::uint16_t(node.value[i] | (node.value[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c < 0x80 ? char(c) : '?');
    }
    return text;
}

// The texts of StringFileInfo, each as "<language block>/<key>".
inline std::map<std::string, std::string> version_strings(const VersionNodeView& root) {
    std::map<std::string, std::string> strings;
    for (const VersionNodeView& info : root.children) {
        if (info.key != "StringFileInfo") continue;
        for (const VersionNodeView& table : info.children)
            for (const VersionNodeView& value : table.children) strings[table.key + "/" + value.key] = version_text(value);
    }
    return strings;
}

// A 32-bit field of the fixed part (VS_FIXEDFILEINFO), counted in fields from its signature.
inline std::uint32_t fixed_field(const VersionNodeView& root, int index) {
    const std::size_t at = std::size_t(index) * 4;
    if (at + 4 > root.value.size()) throw std::out_of_range("no such field of the fixed part");
    return std::uint32_t(root.value[at]) | std::uint32_t(root.value[at + 1]) << 8 |
           std::uint32_t(root.value[at + 2]) << 16 | std::uint32_t(root.value[at + 3]) << 24;
}
