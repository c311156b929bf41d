// How a resource's type and name are given: a 16-bit number or a name of UTF-16 text.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace pe {

struct ResourceId {
    std::uint16_t number = 0;
    std::u16string name;  // a name when not empty; `number` is then unused

    static ResourceId of(std::uint16_t number) { return ResourceId{number, {}}; }
    static ResourceId named(std::u16string name) { return ResourceId{0, std::move(name)}; }
    // A name spelt in Windows-1252, the installer's code page, as callers of FindResourceA
    // give it (the resource compiler stores names in upper case; this converts, it does not
    // change the case).
    static ResourceId from_windows1252(std::string_view name);

    bool is_name() const { return !name.empty(); }
};

// The order of a resource directory's entries: every name before every number, names by
// their UTF-16 code units (a shorter name before the longer one it begins), numbers
// ascending.
std::strong_ordering operator<=>(const ResourceId& a, const ResourceId& b);
inline bool operator==(const ResourceId& a, const ResourceId& b) { return (a <=> b) == 0; }

// "#5" or the name in UTF-8, for messages.
std::string describe(const ResourceId& id);

}  // namespace pe
