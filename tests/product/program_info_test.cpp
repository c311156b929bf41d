// What the second example's two Windows programs say of themselves: the version resource
// and the manifest tarrowin-build gives both, read back from the built files; and that the
// uninstaller winsim's setup installs is, byte for byte, the one setup.exe carries.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>

#include "build_command.h"
#include "kept_record.h"
#include "installer_run.h"
#include "liblzma_reference.h"
#include "lumenwick_product.h"
#include "pe_image.h"
#include "reference_decoder.h"
#include "version_reader.h"
#include "x86_branch_filter.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

const program_file::ResourceEntry* FindResource(const program_file::Image& image, std::uint16_t type, std::uint16_t id,
                                      const char* name = nullptr) {
    for (const program_file::ResourceEntry& e : image.resources) {
        if (e.type.text || e.type.id != type) continue;
        if (name ? e.name.text == std::string(name) : (!e.name.text && e.name.id == id)) return &e;
    }
    return nullptr;
}

// The uninstaller winsim's setup installs into C:\WINDOWS, on a machine of its own.
std::string InstalledUninstaller() {
    InstallerRun run("program-info-install");
    run.set_program(LUMENWICK_BUILD_DIR / "setup");
    EXPECT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    return ReadBytes(run.host_path("C:\\WINDOWS\\Lwuninst.exe"));
}

// Both programs name the product, its version and its publisher, say what each is, ask for an
// administrator's rights and name the Windows versions they were made for.
void ExpectProgramInfo(const std::string& file, const std::string& description) {
    SCOPED_TRACE(description);
    const program_file::ReadResult read = program_file::read_image(Bytes(file));
    ASSERT_TRUE(read.image) << read.error;
    const program_file::ResourceEntry* version = FindResource(*read.image, 16, 1);
    ASSERT_NE(version, nullptr) << "no version resource";
    const VersionNodeView root = read_version_resource(version->data);
    EXPECT_EQ(fixed_field(root, 0), 0xFEEF04BDu);
    EXPECT_EQ(fixed_field(root, 2), 0x00020004u) << "file version 2.4";
    EXPECT_EQ(fixed_field(root, 3), 0x00010000u) << "file version .1.0";
    EXPECT_EQ(fixed_field(root, 4), 0x00020004u) << "product version 2.4";
    EXPECT_EQ(fixed_field(root, 9), 1u) << "an application";
    const std::map<std::string, std::string> expected = {
        {"040904E4/CompanyName", "Hollowfen Labs"}, {"040904E4/FileDescription", description},
        {"040904E4/FileVersion", "2.4.1"},          {"040904E4/ProductName", "Lumenwick"},
        {"040904E4/ProductVersion", "2.4.1"},
    };
    EXPECT_EQ(version_strings(root), expected);

    const program_file::ResourceEntry* manifest = FindResource(*read.image, 24, 1);
    ASSERT_NE(manifest, nullptr) << "no application manifest";
    const std::string xml(manifest->data.begin(), manifest->data.end());
    EXPECT_NE(xml.find("<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>"),
              std::string::npos);
    for (const char* os : {"e2011457-1546-43c5-a5fe-008deee3d3f0", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                           "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                           "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
        EXPECT_NE(xml.find(std::string("<supportedOS Id=\"{") + os + "}\"/>"), std::string::npos) << os;
    EXPECT_EQ(xml.find("dpiAware"), std::string::npos) << "the pages are classic bitmaps";
}

}  // namespace

TEST(ProgramInfo, BothWindowsProgramsCarryTheirVersionAndManifest) {
    const std::string uninstaller = InstalledUninstaller();
    ExpectProgramInfo(ReadBytes(LUMENWICK_BUILD_DIR / "setup.exe"), "Lumenwick Setup");
    ExpectProgramInfo(uninstaller, "Lumenwick Uninstall");

    // Like setup, the uninstaller runs from a bare folder: it imports only Windows' own DLLs.
    const program_file::ReadResult read = program_file::read_image(Bytes(uninstaller));
    ASSERT_TRUE(read.image) << read.error;
    EXPECT_EQ(read.image->subsystem, 2) << "a Windows GUI program";
    const std::set<std::string> windows_own = {"kernel32.dll", "user32.dll", "advapi32.dll", "shell32.dll",
                                               "ole32.dll", "msvcrt.dll"};
    for (std::string dll : read.image->imported_dlls) {
        for (char& c : dll) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(windows_own.count(dll)) << dll;
    }
}

TEST(ProgramInfo, WinsimsSetupInstallsTheUninstallerThatSetupExeCarries) {
    const KeptRecord record = ReadKeptRecord(LUMENWICK_BUILD_DIR / "kept" / "record.bin");
    ASSERT_FALSE(record.entries.empty());
    const std::string text = EntryText(record.entries[0]);
    std::smatch entry;
    ASSERT_TRUE(std::regex_match(text, entry, std::regex("Lwuninst.exe, 0x12, (UNINSTALL|PAYLOADS), "
                                                         "Uninstall Lumenwick, (\\d+), (\\d+)")))
        << text;
    const std::size_t size = std::stoul(entry[2]);
    const program_file::ReadResult setup = program_file::read_image(Bytes(ReadBytes(LUMENWICK_BUILD_DIR / "setup.exe")));
    ASSERT_TRUE(setup.image) << setup.error;
    const program_file::ResourceEntry* stream = FindResource(*setup.image, 10, 0, entry[1].str().c_str());
    ASSERT_NE(stream, nullptr);
    std::string expected = InstalledUninstaller();
    std::vector<std::uint8_t> carried;
    if (entry[1] == "UNINSTALL") {
        EXPECT_EQ(stream->data.size(), std::stoul(entry[3]));
        carried = reference::decode(stream->data, size);
    } else {
        // The product's one LZMA stream opens with the uninstaller, filtered when the header
        // says the programs are.
        const std::vector<std::uint8_t>& solid = stream->data;
        ASSERT_GE(solid.size(), 6u);
        const codec_test::StreamHeader header = codec_test::read_stream_header(solid);
        if (header.programs_filtered)
            lzma_pack::apply_branch_filter(std::span(reinterpret_cast<std::uint8_t*>(expected.data()), expected.size()));
        carried = codec_test::liblzma_decode(std::span(solid).subspan(6), header.settings, size).bytes;
    }
    EXPECT_EQ(carried.size(), size);
    EXPECT_TRUE(Bytes(expected) == carried);
    EXPECT_EQ(std::string(InstalledUninstaller(), 0, 2), "MZ");
}
