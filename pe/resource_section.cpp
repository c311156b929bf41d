#include "pe/resource_section.h"

#include <algorithm>
#include <numeric>

#include "pe/header_fields.h"
#include "pe/little_endian.h"

namespace pe {

namespace f = fields;

namespace {

constexpr std::uint64_t kMaxRva = 0xFFFFFFFFu;

std::uint64_t align_up(std::uint64_t v, std::uint64_t a) { return (v + a - 1) / a * a; }

std::string describe_input(const ResourceInput& r) {
    return "resource " + describe(r.type) + "/" + describe(r.name) + " language " + std::to_string(r.language);
}

// Entries of one table from a run of sorted inputs sharing a prefix: a new entry where the
// key changes. `key` gives an input's key at this level.
template <class Key>
std::vector<std::pair<std::size_t, std::size_t>> runs(const std::vector<std::size_t>& order, std::size_t from,
                                                      std::size_t to, Key key) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = from; i < to;) {
        std::size_t j = i + 1;
        while (j < to && key(order[j]) == key(order[i])) ++j;
        out.emplace_back(i, j);
        i = j;
    }
    return out;
}

}  // namespace

Result<ResourceSectionLayout> lay_out_resource_section(const std::vector<ResourceInput>& inputs,
                                                       std::uint32_t section_rva) {
    using R = Result<ResourceSectionLayout>;
    for (const ResourceInput& r : inputs) {
        if (r.from_file() && !r.bytes.empty())
            return R::failure(describe_input(r) + ": given both bytes and the file " + r.file);
        for (const ResourceId* id : {&r.type, &r.name})
            if (id->name.size() > 0xFFFF)
                return R::failure(describe_input(r) + ": a name longer than 65535 UTF-16 units");
    }

    // The tree: the inputs in the format's order, then grouped level by level.
    std::vector<std::size_t> order(inputs.size());
    std::iota(order.begin(), order.end(), 0);
    auto less = [&](std::size_t a, std::size_t b) {
        const ResourceInput& x = inputs[a];
        const ResourceInput& y = inputs[b];
        if (auto c = x.type <=> y.type; c != 0) return c < 0;
        if (auto c = x.name <=> y.name; c != 0) return c < 0;
        return x.language < y.language;
    };
    std::stable_sort(order.begin(), order.end(), less);
    for (std::size_t i = 1; i < order.size(); ++i)
        if (!less(order[i - 1], order[i])) return R::failure(describe_input(inputs[order[i]]) + " is given twice");

    ResourceSectionLayout layout;
    layout.section_rva = section_rva;
    using Table = ResourceSectionLayout::Table;
    using Entry = ResourceSectionLayout::Entry;

    // Breadth first: the root, every type's table, every name's table; leaves in tree order.
    // A run of inputs that share a key becomes one entry, leading to the next level's table.
    struct Run {
        std::size_t table, entry, from, to;
    };
    auto type_of = [&](std::size_t i) -> const ResourceId& { return inputs[i].type; };
    auto name_of = [&](std::size_t i) -> const ResourceId& { return inputs[i].name; };
    layout.tables.emplace_back();
    std::vector<Run> type_runs, name_runs;
    for (auto [from, to] : runs(order, 0, order.size(), type_of)) {
        type_runs.push_back({0, layout.tables[0].entries.size(), from, to});
        layout.tables[0].entries.push_back(Entry{inputs[order[from]].type, true, 0});
    }
    for (const Run& t : type_runs) {
        layout.tables[t.table].entries[t.entry].target = layout.tables.size();
        Table table;
        for (auto [from, to] : runs(order, t.from, t.to, name_of)) {
            name_runs.push_back({layout.tables.size(), table.entries.size(), from, to});
            table.entries.push_back(Entry{inputs[order[from]].name, true, 0});
        }
        layout.tables.push_back(std::move(table));
    }
    for (const Run& n : name_runs) {
        layout.tables[n.table].entries[n.entry].target = layout.tables.size();
        Table table;
        for (std::size_t i = n.from; i < n.to; ++i) {
            table.entries.push_back(Entry{ResourceId::of(inputs[order[i]].language), false, layout.leaves.size()});
            layout.leaves.push_back(ResourceSectionLayout::Leaf{order[i], 0, 0, 0});
        }
        layout.tables.push_back(std::move(table));
    }
    for (Table& t : layout.tables)
        for (const Entry& e : t.entries) (e.key.is_name() ? t.named : t.numbered)++;

    // Offsets: the tables, the data entries, the names, then the data. Every RVA the section
    // holds must fit 32 bits.
    const std::uint64_t limit = kMaxRva - section_rva;
    std::uint64_t at = 0;
    auto place = [&](std::uint32_t& offset, std::uint64_t size, std::uint64_t alignment) {
        at = align_up(at, alignment);
        if (at > limit || size > limit - at) return false;
        offset = static_cast<std::uint32_t>(at);
        at += size;
        return true;
    };
    const std::string too_big = "the resources take more than a 32-bit image can address";
    for (Table& t : layout.tables)
        if (!place(t.offset, f::kResourceTableSize + std::uint64_t{f::kResourceEntrySize} * t.entries.size(), 4))
            return R::failure(too_big);
    for (auto& leaf : layout.leaves)
        if (!place(leaf.entry_offset, f::kResourceDataEntrySize, 4)) return R::failure(too_big);
    for (const Table& t : layout.tables)
        for (const Entry& e : t.entries) {
            if (!e.key.is_name() || layout.name_offsets.count(e.key.name)) continue;
            if (!place(layout.name_offsets[e.key.name], 2 + 2 * std::uint64_t{e.key.name.size()}, 2))
                return R::failure(too_big);
        }
    if (!place(layout.directory_size, 0, kResourceDataAlignment)) return R::failure(too_big);
    for (auto& leaf : layout.leaves) {
        const ResourceInput& input = inputs[leaf.input];
        // An empty datum still takes a byte: last in a section whose size the file alignment
        // divides, its address would otherwise lie just past the section, in none.
        if (!place(leaf.data_offset, std::max<std::uint64_t>(input.size(), 1), kResourceDataAlignment))
            return R::failure(too_big + " (at " + describe_input(input) + ")");
        leaf.size = static_cast<std::uint32_t>(input.size());
    }
    layout.size = static_cast<std::uint32_t>(at);
    return R::success(std::move(layout));
}

std::vector<std::uint8_t> resource_directory_bytes(const ResourceSectionLayout& layout) {
    std::vector<std::uint8_t> out(layout.directory_size, 0);
    std::span<std::uint8_t> b(out);
    // Characteristics, TimeDateStamp and the version stay zero: the same input, the same bytes.
    for (const ResourceSectionLayout::Table& t : layout.tables) {
        put16(b, t.offset + f::kResourceTableNamedCount, t.named);
        put16(b, t.offset + f::kResourceTableIdCount, t.numbered);
        std::size_t at = t.offset + f::kResourceTableSize;
        for (const ResourceSectionLayout::Entry& e : t.entries) {
            put32(b, at, e.key.is_name() ? f::kHighBit | layout.name_offsets.at(e.key.name) : e.key.number);
            put32(b, at + 4,
                  e.to_table ? f::kHighBit | layout.tables[e.target].offset : layout.leaves[e.target].entry_offset);
            at += f::kResourceEntrySize;
        }
    }
    for (const ResourceSectionLayout::Leaf& leaf : layout.leaves) {
        put32(b, leaf.entry_offset, layout.section_rva + leaf.data_offset);
        put32(b, leaf.entry_offset + 4, leaf.size);
        // The code page and the reserved word stay zero.
    }
    for (const auto& [name, offset] : layout.name_offsets) {
        put16(b, offset, static_cast<std::uint16_t>(name.size()));
        for (std::size_t i = 0; i < name.size(); ++i) put16(b, offset + 2 + 2 * i, name[i]);
    }
    return out;
}

}  // namespace pe
