#include "elf_data_object.h"

#include <cstring>
#include <elf.h>
#include <memory>

#include "build_error.h"
#include "resource_data.h"

namespace build {

namespace {

// The host's object format: the programs tarrowin-build links for winsim run where it runs.
#if defined(__x86_64__) || defined(__aarch64__)
using Header = Elf64_Ehdr;
using SectionHeader = Elf64_Shdr;
using Symbol = Elf64_Sym;
constexpr unsigned char object_class = ELFCLASS64;
#elif defined(__i386__)
using Header = Elf32_Ehdr;
using SectionHeader = Elf32_Shdr;
using Symbol = Elf32_Sym;
constexpr unsigned char object_class = ELFCLASS32;
#else
#error "the winsim program's resource object is written for x86-64, AArch64 and i386 hosts"
#endif
#if defined(__x86_64__)
constexpr std::uint16_t object_machine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t object_machine = EM_AARCH64;
#else
constexpr std::uint16_t object_machine = EM_386;
#endif
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the object is written in the host's byte order as ELFDATA2LSB");

constexpr std::uint64_t align8(std::uint64_t n) { return (n + 7) / 8 * 8; }

// Names in a string table: the first byte is the empty name.
struct StringTable {
    std::string bytes = std::string(1, '\0');
    std::uint32_t add(const std::string& name) {
        const std::uint32_t at = static_cast<std::uint32_t>(bytes.size());
        bytes += name;
        bytes.push_back('\0');
        return at;
    }
};

}  // namespace

void write_elf_data_object(const std::string& path, const std::vector<rc::CompiledResource>& resources,
                           const std::string& symbol) {
    const ResourceData layout = lay_out(resources);
    // Every section one piece of the data, all of one name and alignment, so that the linker
    // lays them end to end; an empty one when there is no byte, for the symbols to stand in.
    const std::uint64_t pieces = std::max<std::uint64_t>(1, layout.section_count());
    const std::uint64_t notes = pieces + 1, symbols = notes + 1, strings = symbols + 1, names = strings + 1;
    const std::uint64_t section_count = names + 1;
    if (section_count >= SHN_LORESERVE) throw BuildError("the resources are too large for one object file");

    StringTable section_names, symbol_names;
    const std::uint32_t data_name = section_names.add(".rodata.tarrowin_resources");
    std::vector<Symbol> table(1, Symbol{});
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const std::uint64_t piece = std::min(layout.offsets[i] / ResourceData::section_size, pieces - 1);
        Symbol s{};
        s.st_name = symbol_names.add(symbol + std::to_string(i));
        s.st_info = static_cast<unsigned char>((STB_GLOBAL << 4) | STT_OBJECT);
        s.st_shndx = static_cast<std::uint16_t>(1 + piece);
        s.st_value = layout.offsets[i] - piece * ResourceData::section_size;
        s.st_size = resources[i].size();
        table.push_back(s);
    }

    const std::uint64_t data_at = align8(sizeof(Header));
    const std::uint64_t symbols_at = align8(data_at + layout.size);
    const std::uint64_t symbol_names_at = symbols_at + table.size() * sizeof(Symbol);
    const std::uint64_t section_names_at = symbol_names_at + symbol_names.bytes.size();
    std::vector<SectionHeader> sections(section_count, SectionHeader{});
    for (std::uint64_t piece = 0; piece < pieces; ++piece) {
        SectionHeader& s = sections[1 + piece];
        s.sh_name = data_name;
        s.sh_type = SHT_PROGBITS;
        s.sh_flags = SHF_ALLOC;
        s.sh_offset = data_at + piece * ResourceData::section_size;
        s.sh_size = layout.size == 0 ? 0 : layout.section_length(piece);
        s.sh_addralign = 8;
    }
    sections[notes].sh_name = section_names.add(".note.GNU-stack");  // the stack stays not executable
    sections[notes].sh_type = SHT_PROGBITS;
    sections[notes].sh_offset = symbols_at;
    sections[notes].sh_addralign = 1;
    sections[symbols].sh_name = section_names.add(".symtab");
    sections[symbols].sh_type = SHT_SYMTAB;
    sections[symbols].sh_offset = symbols_at;
    sections[symbols].sh_size = table.size() * sizeof(Symbol);
    sections[symbols].sh_link = static_cast<std::uint32_t>(strings);
    sections[symbols].sh_info = 1;  // the first global symbol: all are
    sections[symbols].sh_addralign = 8;
    sections[symbols].sh_entsize = sizeof(Symbol);
    sections[strings].sh_name = section_names.add(".strtab");
    sections[strings].sh_type = SHT_STRTAB;
    sections[strings].sh_offset = symbol_names_at;
    sections[strings].sh_size = symbol_names.bytes.size();
    sections[strings].sh_addralign = 1;
    sections[names].sh_name = section_names.add(".shstrtab");
    sections[names].sh_type = SHT_STRTAB;
    sections[names].sh_offset = section_names_at;
    sections[names].sh_size = section_names.bytes.size();
    sections[names].sh_addralign = 1;
    const std::uint64_t headers_at = align8(section_names_at + section_names.bytes.size());

    Header header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = object_class;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_REL;
    header.e_machine = object_machine;
    header.e_version = EV_CURRENT;
    header.e_shoff = headers_at;
    header.e_ehsize = sizeof(Header);
    header.e_shentsize = sizeof(SectionHeader);
    header.e_shnum = static_cast<std::uint16_t>(section_count);
    header.e_shstrndx = static_cast<std::uint16_t>(names);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out) throw BuildError("cannot write " + path);
    std::uint64_t written = 0;
    auto put = [&](const void* bytes, std::size_t length) {
        if (length > 0 && std::fwrite(bytes, 1, length, out.get()) != length) throw BuildError("cannot write " + path);
        written += length;
    };
    auto pad_to = [&](std::uint64_t offset) {
        static const char zeros[8] = {};
        put(zeros, static_cast<std::size_t>(offset - written));
    };
    put(&header, sizeof header);
    pad_to(data_at);
    write_resource_data(out.get(), resources, layout, path);
    written += layout.size;
    pad_to(symbols_at);
    put(table.data(), table.size() * sizeof(Symbol));
    put(symbol_names.bytes.data(), symbol_names.bytes.size());
    put(section_names.bytes.data(), section_names.bytes.size());
    pad_to(headers_at);
    put(sections.data(), sections.size() * sizeof(SectionHeader));
    if (std::fflush(out.get()) != 0) throw BuildError("cannot write " + path);
}

}  // namespace build
