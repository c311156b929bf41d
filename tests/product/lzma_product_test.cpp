// A product packed with the LZMA codec, built with the one command and installed on winsim:
// every file byte for byte, again after a reinstallation that passes over a file the user
// kept; its programs holding the LZMA decoder and not the LZHUF one; the Windows program's
// one stream of all the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "build_command.h"
#include "installer_run.h"
#include "liblzma_reference.h"
#include "pe_image.h"
#include "test_inputs.h"
#include "x86_branch_filter.h"

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM_DIR = "C:\\Quillmere Works\\Quillmere";

struct ProductFile {
    const char* name;
    const char* folder;
    const char* flags;
    const char* shortcut;  // nullptr: none
};

// In the record's order: the programs and help of the example build, data the user keeps
// (written only when absent) before more files, an empty file, and text.
const ProductFile FILES[] = {
    {"Qmremove.exe", "C:\\WINDOWS", "ENTRY_TO_WINDOWS_DIR | ENTRY_ALWAYS_WRITE", "Uninstall"},
    {"Quillmere.exe", PROGRAM_DIR, "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", "Quillmere"},
    {"Quillmere.hlp", PROGRAM_DIR, "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", nullptr},
    {"Notebook.dat", PROGRAM_DIR, "ENTRY_IN_PROGRAM_DIR", nullptr},
    {"ReadMe.txt", PROGRAM_DIR, "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", nullptr},
    {"Plugins.dat", PROGRAM_DIR, "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", nullptr},
    {"Empty.txt", PROGRAM_DIR, "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", nullptr},
    {"Notes.txt", PROGRAM_DIR, "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", nullptr},
};

std::string AsString(const codec_test::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Content(const std::string& name) {
    const fs::path payload = fs::path(TARROWIN_SOURCE_DIR) / "resources" / "payload";
    if (name == "Qmremove.exe") return ReadBytes(payload / "Swxremov.exe");
    if (name == "Quillmere.exe") return ReadBytes(payload / "Sweeplux.exe");
    if (name == "Quillmere.hlp") return ReadBytes(payload / "Sweeplux.hlp");
    if (name == "Notebook.dat") return AsString(codec_test::binary_records(2000, 21));
    if (name == "ReadMe.txt") return ReadBytes(payload / "Swxguide.txt");
    if (name == "Plugins.dat") return ReadBytes(payload / "Swxplugs.dat");
    if (name == "Empty.txt") return "";
    return AsString(codec_test::english_text(30000, 22));
}

// The product folder, built once in each test process into a folder of the test's own.
const fs::path& ProductFolder() {
    static const fs::path folder = [] {
        const fs::path f =
            FreshFolder(std::string("lzma-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::ofstream ini(f / "product.ini");
        ini << "[product]\nname = Quillmere\nversion = 1.2\ntagline = One Stream For All\npublisher = Quillmere Works\n"
               "web_page = http://quillmere.example/\nsupport_email = help@quillmere.example\n"
               "file_timestamp = 2011-02-03 04:05:06\ncodec = lzma\n";
        std::ofstream(f / "LICENSE.txt") << "Test licence.\r\n";
        for (const ProductFile& file : FILES) {
            std::ofstream(f / file.name, std::ios::binary) << Content(file.name);
            ini << "\n[entry]\nfile = " << file.name << "\nflags = " << file.flags << "\n";
            if (file.shortcut) ini << "shortcut = " << file.shortcut << "\n";
        }
        ini.close();
        const BuildCommand build = RunTarrowinBuild("'" + (f / "product.ini").string() + "' '" + (f / "out").string() + "'");
        EXPECT_EQ(build.status, 0) << build.output;
        return f;
    }();
    return folder;
}

const char* const INSTALL_SCRIPT =
    "wait \"Tarrowin\"\nclick \"Continue\"\nwait \"Quillmere License Agreement\"\nclick \"I Agree\"\n"
    "wait \"Quillmere Program Location\"\nclick \"Continue\"\nwait \"Installing Quillmere Program Files\"\n"
    "wait \"Quillmere Program Group\"\nclick \"Continue\"\nwait \"Tarrowin\"\nclick \"No\"\nwait \"Tarrowin\"\n"
    "click \"OK\"\n";

fs::path Installed(const InstallerRun& run, const ProductFile& file) {
    return run.host_path(std::string(file.folder) + "\\" + file.name);
}

// The names the program's symbol table holds (nm), or nothing when it cannot be read.
std::string Symbols(const fs::path& program) {
    std::string out;
    if (FILE* nm = popen(("nm '" + program.string() + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, nm)) > 0;) out.append(buffer, n);
        pclose(nm);
    }
    return out;
}

}  // namespace

TEST(LzmaProduct, InstallsEveryFileByteForByte) {
    InstallerRun run("lzma-files");
    run.set_program(ProductFolder() / "out" / "setup");
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    for (const ProductFile& file : FILES) EXPECT_TRUE(ReadBytes(Installed(run, file)) == Content(file.name)) << file.name;
}

// The kept file is not written again, so the installer decodes past its part of the stream,
// and the files after it still come out whole.
TEST(LzmaProduct, PassesOverAKeptFileAndWritesTheRest) {
    InstallerRun run("lzma-reinstall");
    run.set_program(ProductFolder() / "out" / "setup");
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    const ProductFile& kept = FILES[3];
    std::ofstream(Installed(run, kept), std::ios::binary | std::ios::trunc) << "the user's notes";
    for (const ProductFile& file : FILES) {
        if (&file != &kept) fs::remove(Installed(run, file));
    }

    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    EXPECT_EQ(ReadBytes(Installed(run, kept)), "the user's notes");
    for (const ProductFile& file : FILES) {
        if (&file != &kept) {
            EXPECT_TRUE(ReadBytes(Installed(run, file)) == Content(file.name)) << file.name;
        }
    }
}

TEST(LzmaProduct, ProgramHoldsTheLzmaDecoderAlone) {
    const std::string lzma = Symbols(ProductFolder() / "out" / "setup");
    const std::string lzhuf = Symbols(fs::path(TARROWIN_BINARY_DIR) / "bin" / "tarrowin");
    ASSERT_FALSE(lzma.empty() || lzhuf.empty()) << "nm cannot read the programs";
    EXPECT_NE(lzma.find("LzmaDecoder"), std::string::npos);
    EXPECT_EQ(lzma.find("PayloadDecoder"), std::string::npos);
    EXPECT_NE(lzhuf.find("PayloadDecoder"), std::string::npos);
    EXPECT_EQ(lzhuf.find("LzmaDecoder"), std::string::npos);
}

// The Windows program's one payload resource is the whole stream: its header, then an LZMA
// stream of the files one after the other, the programs filtered when its header says so.
TEST(LzmaProduct, WindowsProgramHoldsOneStreamOfAllTheFiles) {
    if (!TreeBuildsWindowsPrograms()) GTEST_SKIP() << "this tree has no Windows build";
    const std::string program = ReadBytes(ProductFolder() / "out" / "setup.exe");
    const pe::ReadResult read = pe::read_image(std::vector<std::uint8_t>(program.begin(), program.end()));
    ASSERT_TRUE(read.image) << read.error;
    std::vector<std::uint8_t> stream;
    int payloads = 0;
    for (const pe::ResourceEntry& e : read.image->resources) {
        if (e.type.id != 10 || !e.name.text || *e.name.text == "LICENSE") continue;
        ++payloads;
        EXPECT_EQ(*e.name.text, "PAYLOADS");
        stream = e.data;
    }
    EXPECT_EQ(payloads, 1);
    ASSERT_GE(stream.size(), 6u);
    codec_test::LzmaSettings settings;
    settings.lc = stream[0] % 9;
    settings.lp = stream[0] / 9 % 5;
    settings.pb = stream[0] / 45;
    settings.dictionary = stream[1] | (stream[2] << 8) | (stream[3] << 16) | (std::uint32_t(stream[4]) << 24);
    std::string expected;
    for (const ProductFile& file : FILES) {
        std::string bytes = Content(file.name);
        if (stream[5] == 1 && bytes.compare(0, 2, "MZ") == 0)
            lzma_pack::apply_branch_filter(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
        expected += bytes;
    }
    const codec_test::LiblzmaDecoding decoded =
        codec_test::liblzma_decode(std::span(stream).subspan(6), settings, expected.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.input_used, stream.size() - 6);
    EXPECT_TRUE(AsString(decoded.bytes) == expected);
}
