#include "version_info.h"

#include <stdexcept>

#include "byte_writer.h"
#include "text_encoding.h"

namespace rc {

namespace {

const std::uint32_t FIXED_INFO_SIGNATURE = 0xFEEF04BD;
const std::uint32_t FIXED_INFO_VERSION = 0x00010000;
const std::uint16_t BINARY_VALUE = 0;
const std::uint16_t TEXT_VALUE = 1;

std::uint32_t high_low(const std::uint16_t parts[4], int first) {
    return (std::uint32_t(parts[first]) << 16) | parts[first + 1];
}

// One node: its header and key, then its value and its children, each from a four-byte
// boundary; the length is written last, when it is known. A value's length counts
// characters for texts and bytes for numbers.
void write_node(ByteWriter& out, const std::string& key, std::uint16_t kind, std::uint16_t value_length,
                const std::vector<std::uint8_t>& value, const std::vector<VersionNode>& children);

void write_child(ByteWriter& out, const VersionNode& node) {
    std::vector<std::uint8_t> value;
    std::uint16_t value_length = 0;
    if (node.is_text) {
        for (char16_t unit : node.text) {
            value.push_back(static_cast<std::uint8_t>(unit));
            value.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        value_length = static_cast<std::uint16_t>(node.text.size());
    } else {
        value = node.binary;
        value_length = static_cast<std::uint16_t>(value.size());
    }
    // A block holds children only and counts as text.
    const bool block = !node.is_text && node.binary.empty();
    write_node(out, node.key, node.is_text || block ? TEXT_VALUE : BINARY_VALUE, value_length, value,
               node.children);
}

void write_node(ByteWriter& out, const std::string& key, std::uint16_t kind, std::uint16_t value_length,
                const std::vector<std::uint8_t>& value, const std::vector<VersionNode>& children) {
    out.align(4);
    const std::size_t start = out.size();
    out.word(0);  // the length, patched below
    out.word(value_length);
    out.word(kind);
    out.wide_string(windows1252_to_utf16(key));
    if (!value.empty()) {
        out.align(4);
        for (std::uint8_t b : value) out.byte(b);
    }
    for (const VersionNode& child : children) write_child(out, child);
    if (out.size() - start > 0xFFFF)
        throw std::length_error("the block \"" + key + "\" holds more than the 65535 bytes its length can count");
    out.patch_word(start, static_cast<std::uint16_t>(out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> encode_version_info(const VersionInfo& info) {
    ByteWriter fixed;
    fixed.dword(FIXED_INFO_SIGNATURE);
    fixed.dword(FIXED_INFO_VERSION);
    fixed.dword(high_low(info.file_version, 0));
    fixed.dword(high_low(info.file_version, 2));
    fixed.dword(high_low(info.product_version, 0));
    fixed.dword(high_low(info.product_version, 2));
    fixed.dword(info.flags_mask);
    fixed.dword(info.flags);
    fixed.dword(info.os);
    fixed.dword(info.type);
    fixed.dword(info.subtype);
    fixed.dword(0);  // the file's date, never set
    fixed.dword(0);
    const std::vector<std::uint8_t> value = fixed.take();
    ByteWriter out;
    write_node(out, "VS_VERSION_INFO", BINARY_VALUE, static_cast<std::uint16_t>(value.size()), value, info.blocks);
    return out.take();
}

}  // namespace rc
