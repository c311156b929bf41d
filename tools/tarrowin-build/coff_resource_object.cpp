#include "coff_resource_object.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "build_error.h"
#include "resource_data.h"
#include "text_encoding.h"

namespace build {

namespace {

// From the published PE and COFF format.
const std::uint16_t MACHINE_I386 = 0x014C;
const std::uint32_t SCN_CNT_INITIALIZED_DATA = 0x00000040;
const std::uint32_t SCN_ALIGN_4BYTES = 0x00300000;
const std::uint32_t SCN_MEM_READ = 0x40000000;
const std::uint16_t REL_I386_DIR32NB = 0x0007;  // the target's address relative to the image base
const std::uint8_t SYM_CLASS_STATIC = 3;
const std::uint32_t NAME_IS_STRING = 0x80000000;
const std::uint32_t DATA_IS_DIRECTORY = 0x80000000;
const std::size_t FILE_HEADER_SIZE = 20, SECTION_HEADER_SIZE = 40, RELOCATION_SIZE = 10, SYMBOL_SIZE = 18;
const std::size_t TABLE_SIZE = 16, ENTRY_SIZE = 8, DATA_ENTRY_SIZE = 16;

// Little-endian bytes, written in order or patched in place.
struct Bytes {
    std::vector<std::uint8_t> v;
    void u16(std::uint32_t x) {
        v.push_back(static_cast<std::uint8_t>(x));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    }
    void u32(std::uint32_t x) {
        u16(x & 0xFFFF);
        u16(x >> 16);
    }
    void u8(std::uint8_t x) { v.push_back(x); }
    void name8(const char* name) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(*name ? *name++ : 0));
    }
};

// Named entries come first, in ascending order of their text, then numbered ones by number.
struct NamedFirst {
    bool operator()(const rc::ResourceId& a, const rc::ResourceId& b) const {
        if (a.is_text() != b.is_text()) return a.is_text();
        return a.is_text() ? rc::windows1252_to_utf16(a.text) < rc::windows1252_to_utf16(b.text) : a.number < b.number;
    }
};

using Languages = std::map<std::uint16_t, std::size_t>;  // language -> resource index
using Names = std::map<rc::ResourceId, Languages, NamedFirst>;
using Types = std::map<rc::ResourceId, Names, NamedFirst>;

// The directory: the three levels of tables, the data entries and the names, with the
// position of each data entry's address field, which the linker fills in.
struct Directory {
    Bytes bytes;
    std::vector<std::pair<std::uint32_t, std::size_t>> data_fields;  // offset, resource index
};

std::size_t table_size(std::size_t entries) { return TABLE_SIZE + ENTRY_SIZE * entries; }

Directory build_directory(const std::vector<rc::CompiledResource>& resources) {
    Types types;
    for (std::size_t i = 0; i < resources.size(); ++i)
        types[resources[i].type][resources[i].name][resources[i].language] = i;

    // Where everything goes: the tables level by level, then data entries, then names.
    std::size_t at = table_size(types.size());
    std::map<const Names*, std::size_t> name_tables;
    for (const auto& [type, names] : types) {
        name_tables[&names] = at;
        at += table_size(names.size());
    }
    std::map<const Languages*, std::size_t> language_tables;
    for (const auto& [type, names] : types)
        for (const auto& [name, languages] : names) {
            language_tables[&languages] = at;
            at += table_size(languages.size());
        }
    std::size_t data_entries = at;
    std::size_t strings = data_entries + DATA_ENTRY_SIZE * resources.size();

    Directory d;
    std::vector<std::uint8_t> names_bytes;
    auto entry_name = [&](const rc::ResourceId& id) -> std::uint32_t {
        if (!id.is_text()) return id.number;
        const std::uint32_t offset = static_cast<std::uint32_t>(strings + names_bytes.size());
        const std::u16string text = rc::windows1252_to_utf16(id.text);
        Bytes s;
        s.u16(static_cast<std::uint32_t>(text.size()));
        for (char16_t c : text) s.u16(c);
        names_bytes.insert(names_bytes.end(), s.v.begin(), s.v.end());
        return NAME_IS_STRING | offset;
    };
    auto table_header = [&](std::size_t named, std::size_t numbered) {
        d.bytes.u32(0);  // characteristics
        d.bytes.u32(0);  // time stamp: none, so that two builds are the same
        d.bytes.u32(0);  // major and minor version
        d.bytes.u16(static_cast<std::uint32_t>(named));
        d.bytes.u16(static_cast<std::uint32_t>(numbered));
    };
    auto count_named = [](const auto& level) {
        std::size_t n = 0;
        for (const auto& entry : level) n += entry.first.is_text();
        return n;
    };

    table_header(count_named(types), types.size() - count_named(types));
    for (const auto& [type, names] : types) {
        d.bytes.u32(entry_name(type));
        d.bytes.u32(DATA_IS_DIRECTORY | static_cast<std::uint32_t>(name_tables[&names]));
    }
    for (const auto& [type, names] : types) {
        table_header(count_named(names), names.size() - count_named(names));
        for (const auto& [name, languages] : names) {
            d.bytes.u32(entry_name(name));
            d.bytes.u32(DATA_IS_DIRECTORY | static_cast<std::uint32_t>(language_tables[&languages]));
        }
    }
    std::size_t next_data_entry = data_entries;
    std::vector<std::size_t> order;  // resource indexes in the data entries' order
    for (const auto& [type, names] : types)
        for (const auto& [name, languages] : names) {
            table_header(0, languages.size());
            for (const auto& [language, index] : languages) {
                d.bytes.u32(language);
                d.bytes.u32(static_cast<std::uint32_t>(next_data_entry));
                next_data_entry += DATA_ENTRY_SIZE;
                order.push_back(index);
            }
        }
    for (std::size_t index : order) {
        d.data_fields.emplace_back(static_cast<std::uint32_t>(d.bytes.v.size()), index);
        d.bytes.u32(0);  // the address, filled in by the linker: see the relocations
        d.bytes.u32(static_cast<std::uint32_t>(resources[index].size()));
        d.bytes.u32(0);  // code page
        d.bytes.u32(0);  // reserved
    }
    d.bytes.v.insert(d.bytes.v.end(), names_bytes.begin(), names_bytes.end());
    while (d.bytes.v.size() % 8 != 0) d.bytes.u8(0);  // so that the data after it keeps its alignment
    return d;
}

}  // namespace

void write_coff_resource_object(const std::string& path, const std::vector<rc::CompiledResource>& resources) {
    const ResourceData layout = lay_out(resources);
    if (layout.size > 0xFFFFFFFFull) throw BuildError("the resources take more than 4 GiB, which no Windows program can hold");
    // An empty piece when there is no byte, for the data entries to point at.
    const std::uint64_t pieces = std::max<std::uint64_t>(1, layout.section_count());
    if (resources.size() >= 0xFFFF || pieces + 1 >= 0xFFFF) throw BuildError("too many resources for one object file");
    Directory directory = build_directory(resources);

    // Each data entry's address is its data's place in a piece: the piece's symbol, which the
    // linker replaces by the piece's address, plus the offset written into the field.
    const std::size_t sections = 1 + pieces;
    const std::size_t directory_at = FILE_HEADER_SIZE + SECTION_HEADER_SIZE * sections;
    const std::size_t relocations_at = directory_at + directory.bytes.v.size();
    const std::uint64_t data_at = relocations_at + RELOCATION_SIZE * directory.data_fields.size();
    const std::uint64_t symbols_at = data_at + layout.size;
    if (symbols_at > 0xFFFFFFFFull) throw BuildError("the resources take more than 4 GiB, which no Windows program can hold");
    Bytes relocations;
    for (const auto& [field, index] : directory.data_fields) {
        const std::uint64_t piece = std::min(layout.offsets[index] / ResourceData::section_size, pieces - 1);
        const std::uint32_t within = static_cast<std::uint32_t>(layout.offsets[index] - piece * ResourceData::section_size);
        for (int b = 0; b < 4; ++b) directory.bytes.v[field + b] = static_cast<std::uint8_t>(within >> (8 * b));
        relocations.u32(field);
        relocations.u32(static_cast<std::uint32_t>(piece));  // symbol i stands for piece i
        relocations.u16(REL_I386_DIR32NB);
    }

    Bytes head;
    head.u16(MACHINE_I386);
    head.u16(static_cast<std::uint32_t>(sections));
    head.u32(0);  // time stamp
    head.u32(static_cast<std::uint32_t>(symbols_at));
    head.u32(static_cast<std::uint32_t>(pieces));
    head.u16(0);  // no optional header
    head.u16(0);  // characteristics
    auto section_header = [&](const char* name, std::uint64_t size, std::uint64_t raw_at, std::uint64_t relocs_at,
                              std::size_t relocation_count) {
        head.name8(name);
        head.u32(0);  // virtual size and address: none in an object
        head.u32(0);
        head.u32(static_cast<std::uint32_t>(size));
        head.u32(size == 0 ? 0 : static_cast<std::uint32_t>(raw_at));
        head.u32(static_cast<std::uint32_t>(relocs_at));
        head.u32(0);  // line numbers
        head.u16(static_cast<std::uint32_t>(relocation_count));
        head.u16(0);
        head.u32(SCN_CNT_INITIALIZED_DATA | SCN_ALIGN_4BYTES | SCN_MEM_READ);
    };
    section_header(".rsrc$01", directory.bytes.v.size(), directory_at, relocations_at, directory.data_fields.size());
    for (std::uint64_t piece = 0; piece < pieces; ++piece)
        section_header(".rsrc$02", layout.size == 0 ? 0 : layout.section_length(piece), data_at + piece * ResourceData::section_size, 0, 0);
    Bytes symbols;
    for (std::uint64_t piece = 0; piece < pieces; ++piece) {
        symbols.name8(".rsrc$02");
        symbols.u32(0);  // at the piece's start
        symbols.u16(static_cast<std::uint32_t>(2 + piece));  // its section's number, counted from 1
        symbols.u16(0);  // type
        symbols.u8(SYM_CLASS_STATIC);
        symbols.u8(0);  // no auxiliary record
    }
    symbols.u32(4);  // the string table: only its own size

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out) throw BuildError("cannot write " + path);
    auto put = [&](const std::vector<std::uint8_t>& bytes) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
            throw BuildError("cannot write " + path);
    };
    put(head.v);
    put(directory.bytes.v);
    put(relocations.v);
    write_resource_data(out.get(), resources, layout, path);
    put(symbols.v);
    if (std::fflush(out.get()) != 0) throw BuildError("cannot write " + path);
}

}  // namespace build
