// The reader of programs and of their resource directories, on damaged copies of a small
// program: every refusal says what is wrong, and nothing reads outside the bytes it was given
// (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pe/header_fields.h"
#include "pe/image.h"
#include "pe/little_endian.h"
#include "pe/program_writer.h"
#include "pe/resource_tree.h"
#include "synthetic_program.h"

namespace {

namespace f = pe::fields;
using Bytes = std::vector<std::uint8_t>;
using namespace pe_test;

void set16(Bytes& b, std::size_t at, std::uint16_t v) { pe::put16(b, at, v); }
void set32(Bytes& b, std::size_t at, std::uint32_t v) { pe::put32(b, at, v); }

struct DamagedImage {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* says;
};

TEST(PeImageReader, ReadsTheHeadersAndSections) {
    const Bytes file = synthetic_program();
    const pe::Result<pe::Image> image = pe::read_image(file);
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image->machine, f::kMachineI386);
    EXPECT_EQ(image->magic, f::kPe32Magic);
    EXPECT_EQ(image->pe_offset, kPeOffset);
    EXPECT_EQ(image->section_alignment, 0x1000u);
    EXPECT_EQ(image->file_alignment, 0x200u);
    EXPECT_EQ(image->size_of_image, 0x3000u);
    EXPECT_EQ(image->directories.size(), 16u);
    ASSERT_EQ(image->sections.size(), 2u);
    EXPECT_EQ(image->sections[1].name, ".data");
    EXPECT_EQ(image->sections[1].virtual_address, 0x2000u);
    EXPECT_EQ(image->sections[1].raw_offset, 0x600u);
    // Addresses map through the section table; bytes beyond the raw data are no file's.
    EXPECT_EQ(image->file_offset(0x2010, 0x10), std::optional<std::uint64_t>(0x610));
    EXPECT_EQ(image->file_offset(0x21F0, 0x10), std::optional<std::uint64_t>(0x7F0));
    EXPECT_EQ(image->file_offset(0x21F0, 0x11), std::nullopt);
    EXPECT_EQ(image->file_offset(0x0800, 4), std::nullopt);
    EXPECT_EQ(image->file_offset(0x5000, 4), std::nullopt);
}

TEST(PeImageReader, RefusesDamagedHeadersSayingWhat) {
    const DamagedImage cases[] = {
        {"an empty file", [](Bytes& b) { b.clear(); }, "not a Windows program: no MZ header"},
        {"a text file",
         [](Bytes& b) {
             b.assign({'h', 'e', 'l', 'l', 'o'});
         },
         "no MZ header"},
        {"only the MZ", [](Bytes& b) { b.resize(2); }, "the MS-DOS header is cut short"},
        {"e_lfanew past the end", [](Bytes& b) { set32(b, f::kPeOffset, 0x10000); },
         "the PE header lies beyond the file's end"},
        {"e_lfanew wrapping round", [](Bytes& b) { set32(b, f::kPeOffset, 0xFFFFFFFE); },
         "the PE header lies beyond the file's end"},
        {"e_lfanew a few bytes short of the end",
         [](Bytes& b) { set32(b, f::kPeOffset, std::uint32_t(b.size() - 10)); },
         "the PE header lies beyond the file's end"},
        {"no PE signature", [](Bytes& b) { b[kPeOffset + 1] = 'X'; }, "no PE signature"},
        {"no optional header", [](Bytes& b) { set16(b, kFileHeader + f::kSizeOfOptionalHeader, 0); },
         "no optional header"},
        {"a 64-bit program", [](Bytes& b) { set16(b, kOptionalHeader, f::kPe32PlusMagic); }, "64-bit"},
        {"an unknown magic", [](Bytes& b) { set16(b, kOptionalHeader, 0x107); }, "unknown optional header magic 0x107"},
        {"an optional header too short for PE32",
         [](Bytes& b) { set16(b, kFileHeader + f::kSizeOfOptionalHeader, 0x50); }, "too short for PE32"},
        {"an optional header past the end", [](Bytes& b) { b.resize(kOptionalHeader + 100); },
         "the optional header runs past the file's end"},
        {"17 data directories", [](Bytes& b) { set32(b, kOptionalHeader + f::kNumberOfRvaAndSizes, 17); },
         "at most 16"},
        {"data directories past the optional header",
         [](Bytes& b) { set16(b, kFileHeader + f::kSizeOfOptionalHeader, 96 + 8 * 15); },
         "the data directories run past the optional header"},
        {"97 sections", [](Bytes& b) { set16(b, kFileHeader + f::kNumberOfSections, 97); }, "at most 96"},
        {"a section table past the end", [](Bytes& b) { set16(b, kFileHeader + f::kNumberOfSections, 60); },
         "the section table runs past the file's end"},
        {"a file cut inside the last section", [](Bytes& b) { b.resize(b.size() - 1); },
         "the raw data of section 2 (.data) runs past the file's end"},
        {"raw data that wrap round", [](Bytes& b) { set32(b, section_header(0) + f::kPointerToRawData, 0xFFFFFF00); },
         "the raw data of section 1 (.text) runs past the file's end"},
    };
    for (const DamagedImage& c : cases) {
        Bytes file = synthetic_program();
        c.damage(file);
        const pe::Result<pe::Image> image = pe::read_image(file);
        EXPECT_FALSE(image) << c.what;
        EXPECT_NE(image.error.find(c.says), std::string::npos) << c.what << ": " << image.error;
    }
}

// A program with two resources written by the writer, and where its resource tree lies: the
// root holds the type "TEXT" (a name, so first) and then type 10.
struct ProgramWithResources {
    Bytes file;
    std::uint32_t section = 0;  // the file offset of the resource section
    std::uint32_t section_rva = 0;

    ProgramWithResources() {
        std::vector<pe::ResourceInput> inputs(2);
        inputs[0].type = pe::ResourceId::of(10);
        inputs[0].name = pe::ResourceId::named(u"README");
        inputs[0].bytes = {'r', 'e', 'a', 'd'};
        inputs[1].type = pe::ResourceId::named(u"TEXT");
        inputs[1].name = pe::ResourceId::of(1);
        inputs[1].bytes = {'h', 'e', 'l', 'l', 'o'};
        pe::Result<Bytes> written = pe::program_with_resources(synthetic_program(), "synthetic.exe", inputs);
        EXPECT_TRUE(written) << written.error;
        file = std::move(*written);
        const pe::Result<pe::Image> image = pe::read_image(file);
        section = image->sections.back().raw_offset;
        section_rva = image->sections.back().virtual_address;
    }
    // The file offset of entry `i` of the table at `table` (an offset in the section).
    std::uint32_t entry(std::uint32_t table, std::uint32_t i) const { return section + table + 16 + 8 * i; }
    std::uint32_t target(std::uint32_t table, std::uint32_t i) const {
        return pe::get32(file, entry(table, i) + 4) & ~f::kHighBit;
    }
    std::uint32_t key(std::uint32_t table, std::uint32_t i) const {
        return pe::get32(file, entry(table, i)) & ~f::kHighBit;
    }
    // Tables on the way to the one resource of a type: its names' table, its languages'.
    std::uint32_t names_of(std::uint32_t type) const { return target(0, type); }
    std::uint32_t languages_of(std::uint32_t type) const { return target(names_of(type), 0); }
    std::uint32_t data_entry_of(std::uint32_t type) const { return section + target(languages_of(type), 0); }
};

pe::Result<std::vector<pe::Resource>> resources_of(const Bytes& file) {
    const pe::Result<pe::Image> image = pe::read_image(file);
    if (!image) return pe::Result<std::vector<pe::Resource>>::failure(image.error);
    return pe::read_resources(*image, file);
}

TEST(PeResourceReader, ListsTheResourcesWithTheirPlaces) {
    const ProgramWithResources p;
    const auto resources = resources_of(p.file);
    ASSERT_TRUE(resources) << resources.error;
    ASSERT_EQ(resources->size(), 2u);
    const pe::Resource& text = (*resources)[0];
    EXPECT_EQ(text.type, pe::ResourceId::named(u"TEXT"));
    EXPECT_EQ(text.name, pe::ResourceId::of(1));
    EXPECT_EQ(text.language, 0x409);
    EXPECT_EQ(text.size, 5u);
    EXPECT_EQ(Bytes(p.file.begin() + text.file_offset, p.file.begin() + text.file_offset + 5),
              Bytes({'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(text.rva - p.section_rva, text.file_offset - p.section);
    EXPECT_EQ((*resources)[1].type, pe::ResourceId::of(10));
    EXPECT_EQ((*resources)[1].name, pe::ResourceId::named(u"README"));
}

TEST(PeResourceReader, AProgramWithoutResourcesHasNone) {
    const Bytes file = synthetic_program();
    const auto resources = resources_of(file);
    ASSERT_TRUE(resources) << resources.error;
    EXPECT_TRUE(resources->empty());
}

TEST(PeResourceReader, RefusesDamagedTreesSayingWhat) {
    using P = ProgramWithResources;
    struct Case {
        const char* what;
        std::function<void(P&)> damage;
        const char* says;
    };
    const std::uint32_t directory = kOptionalHeader + f::kDataDirectories + 8 * f::kResourceDirectory;
    const Case cases[] = {
        {"a directory in no section", [&](P& p) { set32(p.file, directory, 0x50000); },
         "lies in no section's raw data"},
        {"a root of too many entries", [](P& p) { set16(p.file, p.section + 12, 0xFFFF); },
         "the entries of the root directory lies outside the resource section's raw data"},
        {"a type leading to a data entry", [](P& p) { set32(p.file, p.entry(0, 1) + 4, p.target(0, 1)); },
         "type #10: a data entry where a directory belongs"},
        {"a name table leading back to the root",
         [](P& p) { set32(p.file, p.entry(p.names_of(1), 0) + 4, f::kHighBit); }, "reached twice"},
        {"two types sharing one table", [](P& p) { set32(p.file, p.entry(0, 1) + 4, f::kHighBit | p.target(0, 0)); },
         "reached twice"},
        {"a table past the section", [](P& p) { set32(p.file, p.entry(0, 1) + 4, f::kHighBit | 0x7FFFFFF0); },
         "the directory table of type #10 lies outside"},
        {"a fourth level",
         [](P& p) { set32(p.file, p.entry(p.languages_of(1), 0) + 4, f::kHighBit | p.target(p.languages_of(1), 0)); },
         "a fourth level"},
        {"a language given by name",
         [](P& p) { set32(p.file, p.entry(p.languages_of(0), 0), f::kHighBit | p.key(0, 0)); },
         "a language given by name"},
        {"a language above 16 bits", [](P& p) { set32(p.file, p.entry(p.languages_of(0), 0), 0x10409); },
         "language 66569 above 65535"},
        {"a type id above 16 bits", [](P& p) { set32(p.file, p.entry(0, 1), 0x1000A); }, "id 65546 above 65535"},
        {"a name outside the section", [](P& p) { set32(p.file, p.entry(0, 0), f::kHighBit | 0x7FFFFFFF); },
         "the name of a type lies outside"},
        {"a name longer than the section", [](P& p) { set16(p.file, p.section + p.key(0, 0), 0xFFFF); },
         "the name of a type lies outside"},
        {"an empty name", [](P& p) { set16(p.file, p.section + p.key(0, 0), 0); }, "a type with an empty name"},
        {"a data entry outside the section", [](P& p) { set32(p.file, p.entry(p.languages_of(0), 0) + 4, 0x7FFFFFF8); },
         "the data entry of type TEXT, name #1, language 1033 lies outside"},
        {"data in no section", [](P& p) { set32(p.file, p.data_entry_of(0), 0x90000); },
         "type TEXT, name #1, language 1033: its data (5 bytes at RVA 589824) lies outside its section's raw data"},
        {"data running past the raw data", [](P& p) { set32(p.file, p.data_entry_of(0), p.section_rva + 0x200 - 4); },
         "lies outside its section's raw data"},
        {"data in the loader's zeros past the raw data",
         [](P& p) {
             set32(p.file, section_header(2) + f::kVirtualSize, 0x1000);
             set32(p.file, p.data_entry_of(0), p.section_rva + 0x300);
         },
         "lies outside its section's raw data"},
        {"empty data in a section without raw data, pointing past the file",
         [](P& p) {
             set32(p.file, section_header(1) + f::kSizeOfRawData, 0);
             set32(p.file, section_header(1) + f::kPointerToRawData, 0xFFFFF000);
             set32(p.file, p.data_entry_of(0), 0x2000);
             set32(p.file, p.data_entry_of(0) + 4, 0);
         },
         "its data (0 bytes at RVA 8192) lies outside its section's raw data"},
        {"a size that wraps round", [](P& p) { set32(p.file, p.data_entry_of(1) + 4, 0xFFFFFFFF); },
         "its data (4294967295 bytes"},
    };
    for (const Case& c : cases) {
        P p;
        c.damage(p);
        const auto resources = resources_of(p.file);
        EXPECT_FALSE(resources) << c.what;
        EXPECT_NE(resources.error.find(c.says), std::string::npos) << c.what << ": " << resources.error;
    }
}

// A hand-made tree of one type whose `count` names all point at one name of 65535 UTF-16
// units: small in the file, each leaf a long copy in the list.
Bytes program_with_long_shared_names(std::uint32_t count) {
    pe::ResourceInput room;
    room.type = pe::ResourceId::of(10);
    room.name = pe::ResourceId::of(1);
    room.bytes.assign(200000, 0);
    Bytes file = *pe::program_with_resources(synthetic_program(), "synthetic.exe", {room});
    const pe::Image image = *pe::read_image(file);
    const std::uint32_t base = image.sections.back().raw_offset;
    const std::uint32_t rva = image.sections.back().virtual_address;
    std::fill(file.begin() + base, file.end(), 0);
    const std::uint32_t type_table = 24, name_tables = type_table + 16 + 8 * count;
    const std::uint32_t data_entry = name_tables + 24 * count, name = data_entry + 16;
    set16(file, base + 14, 1);
    set32(file, base + 16, 3);
    set32(file, base + 20, f::kHighBit | type_table);
    set16(file, base + type_table + 12, static_cast<std::uint16_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        set32(file, base + type_table + 16 + 8 * i, f::kHighBit | name);
        set32(file, base + type_table + 20 + 8 * i, f::kHighBit | (name_tables + 24 * i));
        set16(file, base + name_tables + 24 * i + 14, 1);
        set32(file, base + name_tables + 24 * i + 16, 0x409);
        set32(file, base + name_tables + 24 * i + 20, data_entry);
    }
    set32(file, base + data_entry, rva);
    set16(file, base + name, 0xFFFF);
    for (std::uint32_t i = 0; i < 0xFFFF; ++i) set16(file, base + name + 2 + 2 * i, 'N');
    return file;
}

TEST(PeResourceReader, BoundsTheWorkOfTreesThatShareLongNames) {
    const auto fewer = resources_of(program_with_long_shared_names(100));
    ASSERT_TRUE(fewer) << fewer.error;
    EXPECT_EQ(fewer->size(), 100u);
    EXPECT_EQ(fewer->back().name.name.size(), 0xFFFFu);
    const auto more = resources_of(program_with_long_shared_names(150));
    EXPECT_FALSE(more);
    EXPECT_NE(more.error.find("too much work"), std::string::npos) << more.error;
}

}  // namespace
