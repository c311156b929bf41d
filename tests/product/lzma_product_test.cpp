// A product packed with the LZMA codec, built with the one command and installed on winsim:
// every file byte for byte, again after a reinstallation that passes over a file the user
// kept; its programs holding the LZMA decoder and not the LZHUF one; the Windows program's
// one stream of all the files; a copy with its stream or its parts damaged refused before
// the welcome box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>

#include "build_command.h"
#include "kept_record.h"
#include "installer_run.h"
#include "location_steps.h"
#include "liblzma_reference.h"
#include "pe_image.h"
#include "test_inputs.h"
#include "x86_branch_filter.h"

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM_DIR = "C:\\Program Files\\Quillmere Works\\Quillmere";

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
        const BuildCommand build = RunTarrowinBuild("'" + (f / "product.ini").string() + "' '" + (f / "out").string() +
                                                    "' --keep '" + (f / "kept").string() + "'");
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

// The Windows program's PAYLOADS resource: the whole stream, as the winsim program holds it
// too; empty when the tree has no Windows build.
std::vector<std::uint8_t> WindowsStream() {
    const std::string program = ReadBytes(ProductFolder() / "out" / "setup.exe");
    const program_file::ReadResult read = program_file::read_image(std::vector<std::uint8_t>(program.begin(), program.end()));
    if (!read.image) return {};
    for (const program_file::ResourceEntry& e : read.image->resources)
        if (e.type.id == 10 && e.name.text && *e.name.text == "PAYLOADS") return e.data;
    return {};
}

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
    const std::string program = ReadBytes(ProductFolder() / "out" / "setup.exe");
    const program_file::ReadResult read = program_file::read_image(std::vector<std::uint8_t>(program.begin(), program.end()));
    ASSERT_TRUE(read.image) << read.error;
    std::vector<std::uint8_t> stream;
    int payloads = 0;
    for (const program_file::ResourceEntry& e : read.image->resources) {
        if (e.type.id != 10 || !e.name.text || *e.name.text == "LICENSE") continue;
        ++payloads;
        EXPECT_EQ(*e.name.text, "PAYLOADS");
        stream = e.data;
    }
    EXPECT_EQ(payloads, 1);
    ASSERT_GE(stream.size(), 6u);
    const codec_test::StreamHeader header = codec_test::read_stream_header(stream);
    std::string expected;
    for (const ProductFile& file : FILES) {
        std::string bytes = Content(file.name);
        if (header.programs_filtered && bytes.compare(0, 2, "MZ") == 0)
            lzma_pack::apply_branch_filter(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
        expected += bytes;
    }
    const codec_test::LiblzmaDecoding decoded =
        codec_test::liblzma_decode(std::span(stream).subspan(6), header.settings, expected.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.input_used, stream.size() - 6);
    EXPECT_TRUE(AsString(decoded.bytes) == expected);
}

// Damage on the way to the user, in the stream or in the record's parts of it, is found by the
// check before the welcome box: the box says so and nothing of the product is written.
TEST(LzmaProduct, ADamagedStreamOrPartIsRefusedBeforeTheWelcomeBox) {
    const std::vector<std::uint8_t> stream = WindowsStream();
    ASSERT_FALSE(stream.empty()) << "setup.exe holds no stream";
    const std::string program = ReadBytes(ProductFolder() / "out" / "setup.exe");
    const std::string stream_bytes(stream.begin(), stream.end());
    const std::size_t stream_at = program.find(stream_bytes);
    ASSERT_NE(stream_at, std::string::npos) << "the program does not hold the stream";

    // Each entry's sizes and CRC, as the record holds them side by side.
    std::vector<std::string> fields;  // UncompressedSize, CompressedSize, PayloadCrc
    for (const ManifestEntry& entry : ReadKeptRecord(ProductFolder() / "kept" / "record.bin").entries)
        fields.emplace_back(reinterpret_cast<const char*>(&entry.UncompressedSize), 3 * sizeof(DWORD));
    ASSERT_EQ(fields.size(), std::size(FILES));

    struct Case {
        const char* what;
        void (*damage)(std::string& program, std::size_t stream_at, std::size_t stream_size,
                       const std::vector<std::string>& fields);
    };
    const Case cases[] = {
        {"a bit of the header's properties",
         [](std::string& p, std::size_t at, std::size_t, const std::vector<std::string>&) { p[at] ^= 0x01; }},
        {"a bit in the middle of the stream",
         [](std::string& p, std::size_t at, std::size_t size, const std::vector<std::string>&) { p[at + size / 2] ^= 0x20; }},
        {"the stream's last byte",
         [](std::string& p, std::size_t at, std::size_t size, const std::vector<std::string>&) { p[at + size - 1] ^= 0xFF; }},
        // The parts still add up to the stream: only the record's checksum tells.
        {"a byte moved from one part to the one before",
         [](std::string& p, std::size_t, std::size_t, const std::vector<std::string>& f) {
             for (int i : {1, 2}) {
                 const std::size_t at = p.find(f[std::size_t(i)]);
                 ASSERT_NE(at, std::string::npos) << "entry " << i << "'s sizes are not in the program";
                 std::uint32_t compressed;
                 std::memcpy(&compressed, &p[at + 4], 4);
                 compressed = i == 1 ? compressed + 1 : compressed - 1;
                 std::memcpy(&p[at + 4], &compressed, 4);
             }
         }},
    };
    InstallerRun run("lzma-damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = program;
        c.damage(damaged, stream_at, stream.size(), fields);
        // The preview runs the setup.exe beside it.
        const fs::path copy = run.folder() / "setup";
        fs::copy_file(ProductFolder() / "out" / "setup", copy, fs::copy_options::overwrite_existing);
        std::ofstream(run.folder() / "setup.exe", std::ios::binary | std::ios::trunc) << damaged;
        run.set_program(copy);
        EXPECT_EQ(run.run("wait \"Tarrowin\"\nexpect #65535 \"(read the error)\"\n"), 70);
        EXPECT_EQ(WarningText(run.output()),
                  "The installation data is damaged.\r\nPlease get a new copy of this setup program.");
        EXPECT_FALSE(fs::exists(run.host_path(PROGRAM_DIR)));
        EXPECT_FALSE(fs::exists(run.host_path("C:\\WINDOWS\\Qmremove.exe")));
    }
}
