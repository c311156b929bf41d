// The writer: a prebuilt program and a list of resources in, the program with a new .rsrc
// section out. Read back through the reader, compared field by field with the program it came
// from, written twice, and refused where the program is not as the cross linker leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "pe/checksum.h"
#include "pe/header_fields.h"
#include "pe/image.h"
#include "pe/little_endian.h"
#include "pe/program_writer.h"
#include "pe/resource_tree.h"
#include "program_fixture.h"
#include "synthetic_program.h"

namespace {

namespace f = pe::fields;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using pe::ResourceId;

ResourceId num(std::uint16_t n) { return ResourceId::of(n); }
ResourceId str(std::u16string s) { return ResourceId::named(std::move(s)); }

pe::ResourceInput input(ResourceId type, ResourceId name, std::uint16_t language, std::size_t size) {
    pe::ResourceInput r;
    r.type = std::move(type);
    r.name = std::move(name);
    r.language = language;
    for (std::size_t i = 0; i < size; ++i) r.bytes.push_back(static_cast<std::uint8_t>(size * 31 + i * 7 + 1));
    return r;
}

struct Key {
    ResourceId type, name;
    std::uint16_t language;
};

// Resources of every kind of key, in no order; odd sizes, an empty one, two languages of one
// name, names that a case-blind or byte-wise sort would put elsewhere.
std::vector<pe::ResourceInput> mixed_inputs() {
    return {
        input(num(10), num(200), 0x409, 33),
        input(str(u"PAYLOAD"), str(u"B"), 0x409, 3),
        input(num(3), num(1), 0x409, 744),
        input(str(u"PAYLOAD"), str(u"a"), 0x409, 1),
        input(num(10), str(u"README"), 0x409, 17),
        input(str(u"PAYLOAD"), str(u"\u00C9"), 0x409, 9),
        input(num(10), num(200), 0x407, 31),
        input(str(u"AVI"), num(5), 0x409, 64),
        input(str(u"PAYLOAD"), str(u"AB"), 0x409, 2),
        input(num(16), num(1), 0x409, 0),
        input(str(u"PAYLOAD"), str(u"A"), 0x409, 5),
        input(num(10), num(7), 0x409, 100),
        input(num(24), num(1), 0x409, 381),
    };
}

// The order the format requires of them: names (by UTF-16 unit: upper case before lower,
// a name before the longer one it begins) before numbers at every level.
const std::vector<Key> kMixedOrder = {
    {str(u"AVI"), num(5), 0x409},
    {str(u"PAYLOAD"), str(u"A"), 0x409},
    {str(u"PAYLOAD"), str(u"AB"), 0x409},
    {str(u"PAYLOAD"), str(u"B"), 0x409},
    {str(u"PAYLOAD"), str(u"a"), 0x409},
    {str(u"PAYLOAD"), str(u"\u00C9"), 0x409},
    {num(3), num(1), 0x409},
    {num(10), str(u"README"), 0x409},
    {num(10), num(7), 0x409},
    {num(10), num(200), 0x407},
    {num(10), num(200), 0x409},
    {num(16), num(1), 0x409},
    {num(24), num(1), 0x409},
};

std::uint64_t align_up(std::uint64_t v, std::uint64_t a) { return (v + a - 1) / a * a; }

Bytes data_of(const Bytes& file, const pe::Resource& r) {
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(r.file_offset),
                 file.begin() + static_cast<std::ptrdiff_t>(r.file_offset + r.size));
}

const pe::ResourceInput& input_of(const std::vector<pe::ResourceInput>& inputs, const pe::Resource& r) {
    for (const pe::ResourceInput& i : inputs)
        if (i.type == r.type && i.name == r.name && i.language == r.language) return i;
    throw std::runtime_error("a resource that was not written: " + pe::describe(r.type) + "/" + pe::describe(r.name));
}

// Everything the writer promises of `written`, made of `original` and `inputs`, whose
// resources must come back in `order`.
void ExpectWrittenWell(const Bytes& original, const Bytes& written, const std::vector<pe::ResourceInput>& inputs,
                       const std::vector<Key>& order) {
    const pe::Image before = *pe::read_image(original);
    const pe::Result<pe::Image> image = pe::read_image(written);
    ASSERT_TRUE(image) << image.error;

    // The new section, last, aligned, described in the headers.
    ASSERT_EQ(image->sections.size(), before.sections.size() + 1);
    const pe::Section& rsrc = image->sections.back();
    EXPECT_EQ(rsrc.name, ".rsrc");
    EXPECT_EQ(rsrc.characteristics, f::kScnInitializedData | f::kScnMemRead);
    EXPECT_EQ(rsrc.virtual_address % before.section_alignment, 0u);
    EXPECT_GE(rsrc.virtual_address, before.size_of_image);
    EXPECT_EQ(rsrc.raw_offset, align_up(original.size(), before.file_alignment));
    EXPECT_EQ(rsrc.raw_size % before.file_alignment, 0u);
    EXPECT_GE(rsrc.raw_size, rsrc.virtual_size);
    EXPECT_EQ(written.size(), std::uint64_t{rsrc.raw_offset} + rsrc.raw_size);
    EXPECT_EQ(image->directory(f::kResourceDirectory).rva, rsrc.virtual_address);
    EXPECT_EQ(image->directory(f::kResourceDirectory).size, rsrc.virtual_size);
    EXPECT_EQ(image->size_of_image, align_up(rsrc.virtual_address + rsrc.virtual_size, before.section_alignment));
    EXPECT_EQ(image->size_of_initialized_data, before.size_of_initialized_data + rsrc.raw_size);
    EXPECT_EQ(image->checksum, pe::image_checksum(written, image->checksum_offset()));

    // The rest of the program as it was: the fields above changed, nothing else.
    Bytes expected(original.begin(), original.end());
    Bytes got(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(original.size()));
    const std::uint32_t coff = before.pe_offset + 4, opt = before.optional_header_offset;
    for (auto [at, size] : {std::pair<std::uint32_t, int>{coff + f::kNumberOfSections, 2},
                            {opt + f::kSizeOfInitializedData, 4},
                            {opt + f::kSizeOfImage, 4},
                            {opt + f::kCheckSum, 4},
                            {opt + f::kDataDirectories + 8 * f::kResourceDirectory, 8},
                            {before.section_table_offset + 40 * std::uint32_t(before.sections.size()), 40}})
        for (int i = 0; i < size; ++i) expected[at + i] = got[at + i] = 0;
    EXPECT_TRUE(expected == got) << "the writer changed bytes of the program beyond the fields it owns";

    // No time stamp in the root table (nor anywhere: the same input gives the same bytes).
    EXPECT_EQ(Bytes(written.begin() + rsrc.raw_offset, written.begin() + rsrc.raw_offset + 12), Bytes(12, 0));

    // The resources: in the format's order, each datum on an 8-byte boundary, the bytes given.
    const auto resources = pe::read_resources(*image, written);
    ASSERT_TRUE(resources) << resources.error;
    ASSERT_EQ(resources->size(), order.size());
    std::uint64_t end_of_previous = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const pe::Resource& r = (*resources)[i];
        const std::string which = "resource " + std::to_string(i) + " (" + pe::describe(r.type) + "/" +
                                  pe::describe(r.name) + "/" + std::to_string(r.language) + ")";
        EXPECT_EQ(r.type, order[i].type) << which;
        EXPECT_EQ(r.name, order[i].name) << which;
        EXPECT_EQ(r.language, order[i].language) << which;
        EXPECT_EQ(r.rva % 8, 0u) << which;
        EXPECT_EQ(r.file_offset - rsrc.raw_offset, r.rva - rsrc.virtual_address) << which;
        EXPECT_GE(r.file_offset, end_of_previous) << which << " overlaps the one before";
        EXPECT_LE(r.rva + r.size, rsrc.virtual_address + rsrc.virtual_size) << which;
        end_of_previous = r.file_offset + r.size;
        EXPECT_EQ(data_of(written, r), input_of(inputs, r).bytes) << which;
    }
}

TEST(PeResourceWriter, WritesResourcesThatReadBackInTheFormatsOrder) {
    const Bytes program = pe_test::synthetic_program();
    const std::vector<pe::ResourceInput> inputs = mixed_inputs();
    const pe::Result<Bytes> written = pe::program_with_resources(program, "synthetic.exe", inputs);
    ASSERT_TRUE(written) << written.error;
    ExpectWrittenWell(program, *written, inputs, kMixedOrder);
}

TEST(PeResourceWriter, WritesIntoTheCrossLinkersProgram) {
    const Bytes program = pe_test::fixture_program();
    ASSERT_FALSE(program.empty()) << pe_test::fixture_missing();
    const std::vector<pe::ResourceInput> inputs = mixed_inputs();
    const pe::Result<Bytes> written = pe::program_with_resources(program, "tiny.exe", inputs);
    ASSERT_TRUE(written) << written.error;
    ExpectWrittenWell(program, *written, inputs, kMixedOrder);
}

TEST(PeResourceWriter, AnEmptyListMakesAnEmptyDirectory) {
    const Bytes program = pe_test::synthetic_program();
    const pe::Result<Bytes> written = pe::program_with_resources(program, "synthetic.exe", {});
    ASSERT_TRUE(written) << written.error;
    ExpectWrittenWell(program, *written, {}, {});
}

TEST(PeResourceWriter, AnEmptyResourceLastReadsBackWhereverTheSectionEnds) {
    const Bytes program = pe_test::synthetic_program();
    // The first resource's size moves the empty one's place through a whole file alignment.
    for (std::size_t size = 0; size <= 0x200; ++size) {
        const std::vector<pe::ResourceInput> inputs = {input(num(10), num(1), 0x409, size),
                                                       input(num(10), num(2), 0x409, 0)};
        const Bytes written = *pe::program_with_resources(program, "synthetic.exe", inputs);
        const pe::Image image = *pe::read_image(written);
        const auto resources = pe::read_resources(image, written);
        ASSERT_TRUE(resources) << "first resource of " << size << " bytes: " << resources.error;
        ASSERT_EQ(resources->size(), 2u);
        EXPECT_EQ(resources->back().size, 0u);
    }
}

TEST(PeResourceWriter, TheSameResourcesInAnyOrderGiveTheSameBytes) {
    const Bytes program = pe_test::synthetic_program();
    std::vector<pe::ResourceInput> inputs = mixed_inputs();
    const Bytes first = *pe::program_with_resources(program, "synthetic.exe", inputs);
    std::reverse(inputs.begin(), inputs.end());
    std::rotate(inputs.begin(), inputs.begin() + 5, inputs.end());
    const Bytes second = *pe::program_with_resources(program, "synthetic.exe", inputs);
    EXPECT_TRUE(first == second);
}

// A scratch folder of the test's own, removed at its end.
class Scratch {
public:
    Scratch() : path_(fs::temp_directory_path() / ("pe-writer-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PeResourceWriter, StreamsFileResourcesLargerThanOnePiece) {
    const Scratch scratch;
    // Two pieces and a part, with bytes that differ from piece to piece.
    Bytes payload(2 * pe::kCopyPiece + 12345);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    write_file(scratch / "payload.bin", payload);
    write_file(scratch / "odd.bin", {1, 2, 3});

    std::vector<pe::ResourceInput> inputs = mixed_inputs();
    pe::ResourceInput big;
    big.type = str(u"PAYLOAD");
    big.name = str(u"Z");
    big.file = scratch / "payload.bin";
    big.file_size = payload.size();
    pe::ResourceInput odd = big;
    odd.name = str(u"ODD");
    odd.file = scratch / "odd.bin";
    odd.file_size = 3;
    inputs.push_back(big);
    inputs.push_back(odd);

    const Bytes program = pe_test::synthetic_program();
    const std::string error = pe::write_with_resources(program, "synthetic.exe", inputs, scratch / "setup.exe");
    ASSERT_EQ(error, "");
    const Bytes written = read_file(scratch / "setup.exe");
    // The same bytes as the program made in memory, and the data of the files in place.
    EXPECT_TRUE(written == *pe::program_with_resources(program, "synthetic.exe", inputs));
    const pe::Image image = *pe::read_image(written);
    EXPECT_EQ(image.checksum, pe::image_checksum(written, image.checksum_offset()));
    bool found_big = false, found_odd = false;
    const auto resources = pe::read_resources(image, written);
    ASSERT_TRUE(resources) << resources.error;
    for (const pe::Resource& r : *resources) {
        if (r.name == str(u"Z")) found_big = data_of(written, r) == payload;
        if (r.name == str(u"ODD")) found_odd = data_of(written, r) == Bytes({1, 2, 3});
    }
    EXPECT_TRUE(found_big) << "the streamed file's bytes did not come back";
    EXPECT_TRUE(found_odd);
}

TEST(PeResourceWriter, RefusesResourceFilesThatAreNotAsGiven) {
    const Scratch scratch;
    write_file(scratch / "payload.bin", Bytes(1000, 7));
    const Bytes program = pe_test::synthetic_program();
    struct Case {
        const char* what;
        std::string file;
        std::uint64_t size;
        std::string says;
    };
    const Case cases[] = {
        {"a file shorter than given", scratch / "payload.bin", 1001,
         scratch / "payload.bin" + " holds 1000 bytes, not the 1001 given"},
        {"a file longer than given", scratch / "payload.bin", 999,
         scratch / "payload.bin" + " holds 1000 bytes, not the 999 given"},
        {"a missing file", scratch / "missing.bin", 10, "cannot read " + scratch / "missing.bin"},
    };
    for (const Case& c : cases) {
        pe::ResourceInput r;
        r.type = num(10);
        r.name = str(u"PAYLOAD");
        r.file = c.file;
        r.file_size = c.size;
        const std::string output = scratch / "setup.exe";
        const std::string error = pe::write_with_resources(program, "synthetic.exe", {r}, output);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(fs::exists(output)) << c.what << ": an output was left";
    }
    const std::string error =
        pe::write_with_resources(program, "synthetic.exe", {}, scratch / "no/such/folder/setup.exe");
    EXPECT_NE(error.find("cannot create " + scratch / "no/such/folder/setup.exe"), std::string::npos) << error;
}

TEST(PeResourceWriter, RefusesInputsTheFormatCannotHold) {
    const Bytes program = pe_test::synthetic_program();
    std::vector<pe::ResourceInput> twice = mixed_inputs();
    twice.push_back(input(num(10), num(200), 0x407, 3));
    pe::ResourceInput both = input(num(10), num(1), 0x409, 3);
    both.file = "/dev/null";
    pe::ResourceInput long_name = input(num(10), str(std::u16string(0x10000, u'X')), 0x409, 3);
    // Data the image could not load: refused before the (absent) file is looked at.
    pe::ResourceInput huge = input(num(10), num(1), 0x409, 0);
    huge.file = "/nonexistent/huge.bin";
    huge.file_size = 0x80000000;
    struct Case {
        const char* what;
        std::vector<pe::ResourceInput> inputs;
        const char* says;
    };
    const Case cases[] = {
        {"one key twice", twice, "resource #10/#200 language 1031 is given twice"},
        {"bytes and a file", {both}, "given both bytes and the file /dev/null"},
        {"a name of 65536 units", {long_name}, "a name longer than 65535 UTF-16 units"},
        {"an image above 2 GiB", {huge}, "above the 2 GiB - 1 that a 32-bit Windows program may take"},
    };
    for (const Case& c : cases) {
        const pe::Result<Bytes> written = pe::program_with_resources(program, "synthetic.exe", c.inputs);
        EXPECT_FALSE(written) << c.what;
        EXPECT_NE(written.error.find(c.says), std::string::npos) << c.what << ": " << written.error;
    }
}

TEST(PeResourceWriter, RefusesProgramsItDoesNotExpectNamingTheRule) {
    using namespace pe_test;
    auto set16 = [](Bytes& b, std::size_t at, std::uint16_t v) { pe::put16(b, at, v); };
    auto set32 = [](Bytes& b, std::size_t at, std::uint32_t v) { pe::put32(b, at, v); };
    const std::uint32_t directories = kOptionalHeader + f::kDataDirectories;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        const char* says;
    };
    const Case cases[] = {
        {"a signed program",
         [&](Bytes& b) { set32(b, directories + 8 * 4, 0x800), set32(b, directories + 8 * 4 + 4, 0x100); },
         "signing comes last: sign after the resources are written"},
        {"a program with a resource directory", [&](Bytes& b) { set32(b, directories + 8 * 2, 0x2000); },
         "already has resources"},
        {"a program with a .rsrc section", [](Bytes& b) { std::memcpy(&b[section_header(1)], ".rsrc\0\0", 8); },
         "already has resources"},
        {"a program the writer wrote",
         [](Bytes& b) { b = *pe::program_with_resources(synthetic_program(), "synthetic.exe", mixed_inputs()); },
         "already has resources"},
        {"not a program", [](Bytes& b) { b.assign(100, 'x'); }, "synthetic.exe: not a Windows program: no MZ header"},
        {"headers cut short", [](Bytes& b) { b.resize(kOptionalHeader + 10); },
         "synthetic.exe: a damaged Windows program"},
        {"a bad e_lfanew", [&](Bytes& b) { set32(b, f::kPeOffset, 0x7FFFFFFF); },
         "the PE header lies beyond the file's end"},
        {"a 64-bit program", [&](Bytes& b) { set16(b, kOptionalHeader, f::kPe32PlusMagic); }, "64-bit"},
        {"a program for x64", [&](Bytes& b) { set16(b, kFileHeader, 0x8664); }, "machine 0x8664, not Intel 386"},
        {"appended bytes", [](Bytes& b) { b.resize(b.size() + 0x200, 1); },
         "512 bytes follow the last section's raw data (appended data)"},
        {"a symbol table",
         [&](Bytes& b) {
             set32(b, kFileHeader + f::kPointerToSymbolTable, std::uint32_t(b.size())), b.resize(b.size() + 18);
         },
         "a COFF symbol table: link with -s"},
        {"a full header", [&](Bytes& b) { set32(b, kOptionalHeader + f::kSizeOfHeaders, section_header(2) + 39); },
         "no room in its headers for one more section header"},
        {"something after the section table", [](Bytes& b) { b[section_header(2) + 39] = 1; },
         "where the new section header goes, are in use"},
        {"sections out of address order", [&](Bytes& b) { set32(b, section_header(1) + f::kVirtualAddress, 0x1000); },
         "not in address order: section 2 (.data)"},
        {"raw data out of file order",
         [&](Bytes& b) {
             set32(b, section_header(0) + f::kPointerToRawData, 0x600),
                 set32(b, section_header(1) + f::kPointerToRawData, 0x400);
         },
         "not in file order, or overlap the headers: section 2 (.data)"},
        {"raw data inside the headers", [&](Bytes& b) { set32(b, section_header(0) + f::kPointerToRawData, 0x200); },
         "overlap the headers: section 1 (.text)"},
        {"a file alignment below 512", [&](Bytes& b) { set32(b, kOptionalHeader + f::kFileAlignment, 0x100); },
         "an alignment the format does not allow"},
        {"a section alignment below the file's",
         [&](Bytes& b) { set32(b, kOptionalHeader + f::kSectionAlignment, 0x100); },
         "an alignment the format does not allow"},
        {"two data directories", [&](Bytes& b) { set32(b, kOptionalHeader + f::kNumberOfRvaAndSizes, 2); },
         "no data directory entry for resources"},
        {"an image near 2 GiB", [&](Bytes& b) { set32(b, kOptionalHeader + f::kSizeOfImage, 0x7FFFF000); },
         "above the 2 GiB - 1"},
    };
    for (const Case& c : cases) {
        Bytes program = synthetic_program();
        c.change(program);
        const pe::Result<Bytes> written = pe::program_with_resources(program, "synthetic.exe", mixed_inputs());
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(written.error.rfind("synthetic.exe: ", 0), 0u) << c.what << ": " << written.error;
        EXPECT_NE(written.error.find(c.says), std::string::npos) << c.what << ": " << written.error;
    }
}

}  // namespace
