#include "coff_resource_object.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "build_error.h"
#include "byte_writer.h"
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

// A section name of eight bytes, padded with zeros.
void put_name8(rc::ByteWriter& out, const char* name) {
    for (int i = 0; i < 8; ++i) out.byte(static_cast<std::uint8_t>(*name ? *name++ : 0));
}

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
    std::vector<std::uint8_t> bytes;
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
    rc::ByteWriter out;
    rc::ByteWriter names_bytes;
    auto entry_name = [&](const rc::ResourceId& id) -> std::uint32_t {
        if (!id.is_text()) return id.number;
        const std::uint32_t offset = static_cast<std::uint32_t>(strings + names_bytes.size());
        const std::u16string text = rc::windows1252_to_utf16(id.text);
        names_bytes.word(static_cast<std::uint16_t>(text.size()));
        for (char16_t c : text) names_bytes.word(c);
        return NAME_IS_STRING | offset;
    };
    auto table_header = [&](std::size_t named, std::size_t numbered) {
        out.dword(0);  // characteristics
        out.dword(0);  // time stamp: none, so that two builds are the same
        out.dword(0);  // major and minor version
        out.word(static_cast<std::uint16_t>(named));
        out.word(static_cast<std::uint16_t>(numbered));
    };
    auto count_named = [](const auto& level) {
        std::size_t n = 0;
        for (const auto& entry : level) n += entry.first.is_text();
        return n;
    };

    table_header(count_named(types), types.size() - count_named(types));
    for (const auto& [type, names] : types) {
        out.dword(entry_name(type));
        out.dword(DATA_IS_DIRECTORY | static_cast<std::uint32_t>(name_tables[&names]));
    }
    for (const auto& [type, names] : types) {
        table_header(count_named(names), names.size() - count_named(names));
        for (const auto& [name, languages] : names) {
            out.dword(entry_name(name));
            out.dword(DATA_IS_DIRECTORY | static_cast<std::uint32_t>(language_tables[&languages]));
        }
    }
    std::size_t next_data_entry = data_entries;
    std::vector<std::size_t> order;  // resource indexes in the data entries' order
    for (const auto& [type, names] : types)
        for (const auto& [name, languages] : names) {
            table_header(0, languages.size());
            for (const auto& [language, index] : languages) {
                out.dword(language);
                out.dword(static_cast<std::uint32_t>(next_data_entry));
                next_data_entry += DATA_ENTRY_SIZE;
                order.push_back(index);
            }
        }
    for (std::size_t index : order) {
        d.data_fields.emplace_back(static_cast<std::uint32_t>(out.size()), index);
        out.dword(0);  // the address, filled in by the linker: see the relocations
        out.dword(static_cast<std::uint32_t>(resources[index].size()));
        out.dword(0);  // code page
        out.dword(0);  // reserved
    }
    for (std::uint8_t b : names_bytes.take()) out.byte(b);
    out.align(8);  // so that the data after it keeps its alignment
    d.bytes = out.take();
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
    const std::size_t relocations_at = directory_at + directory.bytes.size();
    const std::uint64_t data_at = relocations_at + RELOCATION_SIZE * directory.data_fields.size();
    const std::uint64_t symbols_at = data_at + layout.size;
    if (symbols_at > 0xFFFFFFFFull) throw BuildError("the resources take more than 4 GiB, which no Windows program can hold");
    rc::ByteWriter relocations;
    for (const auto& [field, index] : directory.data_fields) {
        const std::uint64_t piece = std::min(layout.offsets[index] / ResourceData::section_size, pieces - 1);
        const std::uint32_t within = static_cast<std::uint32_t>(layout.offsets[index] - piece * ResourceData::section_size);
        for (int b = 0; b < 4; ++b) directory.bytes[field + b] = static_cast<std::uint8_t>(within >> (8 * b));
        relocations.dword(field);
        relocations.dword(static_cast<std::uint32_t>(piece));  // symbol i stands for piece i
        relocations.word(REL_I386_DIR32NB);
    }

    rc::ByteWriter head;
    head.word(MACHINE_I386);
    head.word(static_cast<std::uint16_t>(sections));
    head.dword(0);  // time stamp
    head.dword(static_cast<std::uint32_t>(symbols_at));
    head.dword(static_cast<std::uint32_t>(pieces));
    head.word(0);  // no optional header
    head.word(0);  // characteristics
    auto section_header = [&](const char* name, std::uint64_t size, std::uint64_t raw_at, std::uint64_t relocs_at,
                              std::size_t relocation_count) {
        put_name8(head, name);
        head.dword(0);  // virtual size and address: none in an object
        head.dword(0);
        head.dword(static_cast<std::uint32_t>(size));
        head.dword(size == 0 ? 0 : static_cast<std::uint32_t>(raw_at));
        head.dword(static_cast<std::uint32_t>(relocs_at));
        head.dword(0);  // line numbers
        head.word(static_cast<std::uint16_t>(relocation_count));
        head.word(0);
        head.dword(SCN_CNT_INITIALIZED_DATA | SCN_ALIGN_4BYTES | SCN_MEM_READ);
    };
    section_header(".rsrc$01", directory.bytes.size(), directory_at, relocations_at, directory.data_fields.size());
    for (std::uint64_t piece = 0; piece < pieces; ++piece)
        section_header(".rsrc$02", layout.size == 0 ? 0 : layout.section_length(piece), data_at + piece * ResourceData::section_size, 0, 0);
    rc::ByteWriter symbols;
    for (std::uint64_t piece = 0; piece < pieces; ++piece) {
        put_name8(symbols, ".rsrc$02");
        symbols.dword(0);  // at the piece's start
        symbols.word(static_cast<std::uint16_t>(2 + piece));  // its section's number, counted from 1
        symbols.word(0);  // type
        symbols.byte(SYM_CLASS_STATIC);
        symbols.byte(0);  // no auxiliary record
    }
    symbols.dword(4);  // the string table: only its own size

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out) throw BuildError("cannot write " + path);
    auto put = [&](const std::vector<std::uint8_t>& bytes) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
            throw BuildError("cannot write " + path);
    };
    put(head.take());
    put(directory.bytes);
    put(relocations.take());
    write_resource_data(out.get(), resources, layout, path);
    put(symbols.take());
    if (std::fflush(out.get()) != 0) throw BuildError("cannot write " + path);
}

}  // namespace build
