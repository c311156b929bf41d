// Our reader and writer against pefile (tests/pe/pefile_check.py), a reader written apart from
// ours: it finds the written resources where the format places them, agrees on the CheckSum,
// and lists the same resources as our reader in a program linked by today's build.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "pe/checksum.h"
#include "pe/image.h"
#include "pe/program_writer.h"
#include "pe/resource_tree.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Listing {
    int status = -1;
    std::string output;
    std::vector<std::vector<std::string>> lines;  // split at spaces

    std::vector<std::vector<std::string>> of(const std::string& kind) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& l : lines)
            if (!l.empty() && l[0] == kind) out.push_back(l);
        return out;
    }
};

// What pefile finds in the program at `path`.
Listing pefile_listing(const std::string& path) {
    const std::string command = "/usr/bin/python3 " TARROWIN_SOURCE_DIR "/tests/pe/pefile_check.py '" + path + "' 2>&1";
    Listing listing;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return listing;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) listing.output += buffer;
    listing.status = ::pclose(pipe);
    std::istringstream text(listing.output);
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        listing.lines.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    return listing;
}

// A resource key as the script prints it.
std::string shown(const pe::ResourceId& id) {
    if (!id.is_name()) return "#" + std::to_string(id.number);
    std::string out = "s:";
    char unit[8];
    for (std::size_t i = 0; i < id.name.size(); ++i) {
        std::snprintf(unit, sizeof unit, "%s%04X", i ? "," : "", unsigned(id.name[i]));
        out += unit;
    }
    return out;
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

pe::ResourceInput input(pe::ResourceId type, pe::ResourceId name, std::uint16_t language, std::string text) {
    pe::ResourceInput r;
    r.type = std::move(type);
    r.name = std::move(name);
    r.language = language;
    r.bytes.assign(text.begin(), text.end());
    return r;
}

TEST(PeIndependentReader, FindsTheWrittenResourcesWhereTheFormatPlacesThem) {
    const Bytes program = pe_test::fixture_program();
    ASSERT_FALSE(program.empty()) << pe_test::fixture_missing();
    using pe::ResourceId;
    // Given out of order; expected in the format's: names first, by UTF-16 unit, then numbers.
    const std::vector<pe::ResourceInput> inputs = {
        input(ResourceId::of(10), ResourceId::of(300), 0x409, "three hundred"),
        input(ResourceId::of(10), ResourceId::from_windows1252("\xC9T\xC9"), 0x409, "summer"),
        input(ResourceId::from_windows1252("PAYLOAD"), ResourceId::of(2), 0x409, "second payload"),
        input(ResourceId::of(10), ResourceId::from_windows1252("README"), 0x407, "lies mich"),
        input(ResourceId::of(10), ResourceId::from_windows1252("README"), 0x409, "read me"),
        input(ResourceId::of(10), ResourceId::from_windows1252("Readme"), 0x409, "mixed case"),
        input(ResourceId::of(3), ResourceId::of(1), 0x409, "icon"),
        input(ResourceId::from_windows1252("PAYLOAD"), ResourceId::of(1), 0x409, "first payload, odd"),
    };
    const std::vector<std::size_t> order = {7, 2, 6, 3, 4, 5, 1, 0};

    const fs::path scratch = fs::temp_directory_path() / ("pe-independent-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const std::string output = (scratch / "setup.exe").string();
    ASSERT_EQ(pe::write_with_resources(program, "tiny.exe", inputs, output), "");
    const Bytes written = read_file(output);
    const Listing listing = pefile_listing(output);
    fs::remove_all(scratch);
    ASSERT_EQ(listing.status, 0) << listing.output;

    // pefile's one warning about a file's share of zero bytes is a guess about small files, not
    // a finding about the structure.
    for (const auto& warning : listing.of("warning"))
        EXPECT_TRUE(warning.size() > 2 && warning[1] == "Byte" && warning[2] == "0x00") << listing.output;
    const auto checksum = listing.of("checksum");
    ASSERT_EQ(checksum.size(), 1u);
    EXPECT_EQ(checksum[0][1], checksum[0][2]) << "the CheckSum written is not the one pefile computes";
    EXPECT_EQ(checksum[0][1], std::to_string(pe::read_image(written)->checksum));
    const auto section = listing.of("section");
    ASSERT_EQ(section.size(), 1u);
    EXPECT_EQ(section[0][1], ".rsrc");

    const auto resources = listing.of("resource");
    ASSERT_EQ(resources.size(), inputs.size()) << listing.output;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const pe::ResourceInput& in = inputs[order[i]];
        const auto& line = resources[i];
        ASSERT_EQ(line.size(), 7u);
        EXPECT_EQ(line[1], shown(in.type)) << "resource " << i;
        EXPECT_EQ(line[2], shown(in.name)) << "resource " << i;
        EXPECT_EQ(line[3], std::to_string(in.language)) << "resource " << i;
        EXPECT_EQ(line[5], std::to_string(in.bytes.size())) << "resource " << i;
        const std::size_t at = std::stoul(line[6]);
        ASSERT_LE(at + in.bytes.size(), written.size());
        EXPECT_EQ(Bytes(written.begin() + at, written.begin() + at + in.bytes.size()), in.bytes) << "resource " << i;
    }
}

TEST(PeIndependentReader, TheChecksumIsTheOneTheCrossLinkerWrites) {
    const Bytes program = pe_test::fixture_program();
    ASSERT_FALSE(program.empty()) << pe_test::fixture_missing();
    const pe::Result<pe::Image> image = pe::read_image(program);
    ASSERT_TRUE(image) << image.error;
    ASSERT_NE(image->checksum, 0u);
    EXPECT_EQ(pe::image_checksum(program, image->checksum_offset()), image->checksum);
}

#ifdef TARROWIN_EXAMPLE_SETUP_EXE
// The example's setup.exe, its resources linked by today's build: the same list as pefile's.
TEST(PeIndependentReader, ListsTheSameResourcesAsPefileInTheExamplesProgram) {
    const std::string path = TARROWIN_EXAMPLE_SETUP_EXE;
    const Bytes program = read_file(path);
    ASSERT_FALSE(program.empty()) << "no " << path;
    const pe::Result<pe::Image> image = pe::read_image(program);
    ASSERT_TRUE(image) << image.error;
    const auto ours = pe::read_resources(*image, program);
    ASSERT_TRUE(ours) << ours.error;
    const Listing listing = pefile_listing(path);
    ASSERT_EQ(listing.status, 0) << listing.output;
    const auto theirs = listing.of("resource");
    ASSERT_GT(theirs.size(), 10u) << listing.output;
    ASSERT_EQ(ours->size(), theirs.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const pe::Resource& r = (*ours)[i];
        const std::vector<std::string> line = {"resource",
                                               shown(r.type),
                                               shown(r.name),
                                               std::to_string(r.language),
                                               std::to_string(r.rva),
                                               std::to_string(r.size),
                                               std::to_string(r.file_offset)};
        EXPECT_EQ(line, theirs[i]) << "resource " << i;
    }
    const auto checksum = listing.of("checksum");
    ASSERT_EQ(checksum.size(), 1u);
    EXPECT_EQ(checksum[0][2], std::to_string(pe::image_checksum(program, image->checksum_offset())));
}
#endif

}  // namespace
