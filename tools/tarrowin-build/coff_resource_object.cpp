#include "coff_resource_object.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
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
const std::uint8_t SYM_CLASS_EXTERNAL = 2;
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
    out.align(4);
    d.bytes = out.take();
    return d;
}

}  // namespace

void write_coff_resource_object(const std::string& path, const std::vector<rc::CompiledResource>& resources) {
    const ResourceData layout = lay_out(resources);
    if (layout.size > 0xFFFFFFFFull) throw BuildError("the resources take more than 4 GiB, which no Windows program can hold");
    // The data in pieces of one size, each a section: the linker holds a whole input section
    // at a time. An empty piece when there is no byte, for the data entries to point at.
    const std::uint64_t pieces = std::max<std::uint64_t>(1, layout.section_count());
    if (resources.size() >= 0xFFFF || pieces + 1 >= 0xFFFF) throw BuildError("too many resources for one object file");
    Directory directory = build_directory(resources);
    // After the directory, a word for each further piece, relocated to it: no data entry
    // needs to, and the linker drops a section that nothing refers to when it collects unused
    // ones.
    std::vector<std::uint32_t> piece_fields;
    for (std::uint64_t piece = 1; piece < pieces; ++piece) {
        piece_fields.push_back(static_cast<std::uint32_t>(directory.bytes.size()));
        directory.bytes.insert(directory.bytes.end(), 4, 0);
    }

    const std::size_t sections = 1 + pieces;
    const std::size_t relocation_count = directory.data_fields.size() + piece_fields.size();
    const std::size_t directory_at = FILE_HEADER_SIZE + SECTION_HEADER_SIZE * sections;
    const std::size_t relocations_at = directory_at + directory.bytes.size();
    const std::uint64_t data_at = relocations_at + RELOCATION_SIZE * relocation_count;
    const std::uint64_t symbols_at = data_at + layout.size;
    if (symbols_at > 0xFFFFFFFFull) throw BuildError("the resources take more than 4 GiB, which no Windows program can hold");
    // Each data entry's address is its piece's symbol (symbol i stands for piece i), which the
    // linker replaces by the piece's address, plus the offset written into the field.
    rc::ByteWriter relocations;
    auto relocate = [&](std::uint32_t field, std::uint64_t piece, std::uint32_t within) {
        for (int b = 0; b < 4; ++b) directory.bytes[field + b] = static_cast<std::uint8_t>(within >> (8 * b));
        relocations.dword(field);
        relocations.dword(static_cast<std::uint32_t>(piece));
        relocations.word(REL_I386_DIR32NB);
    };
    for (const auto& [field, index] : directory.data_fields) {
        const std::uint64_t piece = std::min(layout.offsets[index] / ResourceData::section_size, pieces - 1);
        relocate(field, piece, static_cast<std::uint32_t>(layout.offsets[index] - piece * ResourceData::section_size));
    }
    for (std::size_t i = 0; i < piece_fields.size(); ++i) relocate(piece_fields[i], i + 1, 0);

    rc::ByteWriter head;
    head.word(MACHINE_I386);
    head.word(static_cast<std::uint16_t>(sections));
    head.dword(0);  // time stamp
    head.dword(static_cast<std::uint32_t>(symbols_at));
    head.dword(static_cast<std::uint32_t>(pieces + 1));  // the pieces' symbols and the directory's
    head.word(0);  // no optional header
    head.word(0);  // characteristics
    auto section_header = [&](const char* name, std::uint64_t size, std::uint64_t raw_at, std::uint64_t relocs_at,
                              std::size_t count) {
        put_name8(head, name);
        head.dword(0);  // virtual size and address: none in an object
        head.dword(0);
        head.dword(static_cast<std::uint32_t>(size));
        head.dword(size == 0 ? 0 : static_cast<std::uint32_t>(raw_at));
        head.dword(static_cast<std::uint32_t>(relocs_at));
        head.dword(0);  // line numbers
        head.word(static_cast<std::uint16_t>(count));
        head.word(0);
        head.dword(SCN_CNT_INITIALIZED_DATA | SCN_ALIGN_4BYTES | SCN_MEM_READ);
    };
    if (relocation_count >= 0xFFFF) throw BuildError("too many resources for one object file");
    section_header(".tres$01", directory.bytes.size(), directory_at, relocations_at, relocation_count);
    for (std::uint64_t piece = 0; piece < pieces; ++piece)
        section_header(".tres$02", layout.size == 0 ? 0 : layout.section_length(piece),
                       data_at + piece * ResourceData::section_size, 0, 0);
    rc::ByteWriter symbols;
    for (std::uint64_t piece = 0; piece < pieces; ++piece) {
        put_name8(symbols, ".tres$02");
        symbols.dword(0);  // at the piece's start
        symbols.word(static_cast<std::uint16_t>(2 + piece));  // its section's number, counted from 1
        symbols.word(0);  // type
        symbols.byte(SYM_CLASS_STATIC);
        symbols.byte(0);  // no auxiliary record
    }
    // The directory's own symbol, which the link names as a root to keep: the name is longer
    // than eight bytes, so it stands in the string table after the symbols.
    symbols.dword(0);
    symbols.dword(4);  // the name's offset in the string table, past the table's size
    symbols.dword(0);
    symbols.word(1);  // the directory's section
    symbols.word(0);
    symbols.byte(SYM_CLASS_EXTERNAL);
    symbols.byte(0);
    symbols.dword(static_cast<std::uint32_t>(4 + std::strlen(RESOURCE_DIRECTORY_SYMBOL) + 1));
    for (const char* c = RESOURCE_DIRECTORY_SYMBOL; *c; ++c) symbols.byte(static_cast<std::uint8_t>(*c));
    symbols.byte(0);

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

namespace build {

namespace {

std::uint32_t read_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8 | std::uint32_t(b.at(at + 2)) << 16 |
           std::uint32_t(b.at(at + 3)) << 24;
}
std::uint16_t read_u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
void write_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void adopt_resource_section(const std::string& program) {
    // The headers and the section table lie in the file's first pages.
    std::fstream file(program, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<std::uint8_t> head(4096);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    file.clear();
    try {
        if (read_u16(head, 0) != 0x5A4D) throw std::out_of_range("no MZ");
        const std::size_t pe = read_u32(head, 0x3C);
        if (read_u32(head, pe) != 0x00004550) throw std::out_of_range("no PE signature");
        const std::size_t sections = read_u16(head, pe + 6);
        const std::size_t optional = pe + 24;
        const std::size_t table = optional + read_u16(head, pe + 20);
        // PE32: the data directories from offset 96, the resource table the third.
        if (read_u16(head, optional) != 0x10B || read_u32(head, optional + 92) < 3) throw std::out_of_range("not PE32");
        const std::size_t resource_entry = optional + 96 + 2 * 8;
        if (read_u32(head, resource_entry) != 0) throw BuildError(program + ": the linker made a resource section already");
        for (std::size_t i = 0; i < sections; ++i) {
            const std::size_t at = table + 40 * i;
            if (std::memcmp(&head.at(at), RESOURCE_SECTION, std::strlen(RESOURCE_SECTION) + 1) != 0) continue;
            std::memcpy(&head.at(at), ".rsrc\0\0\0", 8);
            write_u32(head, resource_entry, read_u32(head, at + 12));     // its address
            write_u32(head, resource_entry + 4, read_u32(head, at + 8));  // its size
            file.seekp(0);
            file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
            if (!file.flush()) throw BuildError("cannot write " + program);
            return;
        }
    } catch (const std::out_of_range&) {
        throw BuildError(program + ": the linker's output is no 32-bit Windows program");
    }
    throw BuildError(program + ": the linker left out the resources");
}

}  // namespace build
