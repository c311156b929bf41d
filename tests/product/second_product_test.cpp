// The second example product, built with the one command and installed on winsim: its
// files, times, registry keys made from the defaults, shortcuts and texts; and nothing of
// the example product in its program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <set>
#include <vector>

#include "build_command.h"
#include "installer_run.h"
#include "lnkinfo_reader.h"
#include "lumenwick_product.h"
#include "pe_image.h"
#include "screenshot.h"

namespace fs = std::filesystem;

namespace {

fs::path LumenwickSetup() { return LUMENWICK_BUILD_DIR / "setup"; }

std::string Utf16(const std::string& text) {
    std::string out;
    for (char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

bool Holds(const std::string& bytes, const std::string& text) {
    return bytes.find(text) != std::string::npos || bytes.find(Utf16(text)) != std::string::npos;
}

// The example's own pictures as its program carries them: the group picture's bitmap resource
// (run-length encoded by the build, so taken from the program) and each image of its icon.
std::vector<std::string> ExamplesOwnPictures(const std::string& example_program) {
    std::vector<std::string> pictures;
    const program_file::ReadResult read =
        program_file::read_image(std::vector<std::uint8_t>(example_program.begin(), example_program.end()));
    EXPECT_TRUE(read.image) << read.error;
    if (read.image)
        for (const program_file::ResourceEntry& e : read.image->resources)
            if (e.type.id == 2 && e.name.id == 201) pictures.emplace_back(e.data.begin(), e.data.end());
    EXPECT_EQ(pictures.size(), 1u) << "the example carries its group picture";
    const std::string icon = ReadBytes(fs::path(TARROWIN_SOURCE_DIR) / "resources" / "example-art" / "setup.ico");
    auto dword = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(icon[at]) | static_cast<unsigned char>(icon[at + 1]) << 8 |
                                        static_cast<unsigned char>(icon[at + 2]) << 16 |
                                        static_cast<unsigned char>(icon[at + 3]) << 24);
    };
    const int images = static_cast<unsigned char>(icon[4]);
    for (int i = 0; i < images; ++i) pictures.push_back(icon.substr(dword(6 + 16 * i + 12), dword(6 + 16 * i + 8)));
    return pictures;
}

}  // namespace

TEST(SecondProduct, InstallsItsFilesWithTheirBytesAndItsTime) {
    ASSERT_TRUE(fs::exists(LumenwickSetup()));
    InstallerRun run("lumenwick-files");
    run.set_program(LumenwickSetup());
    run.add_environment("TZ=UTC");
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();

    const std::time_t stamp = UtcTime(2004, 6, 15, 14, 41, 20);
    for (const ProductFile& file : FILES) {
        SCOPED_TRACE(file.name);
        const fs::path installed = run.host_path(std::string(file.folder) + "\\" + file.name);
        struct stat status {};
        ASSERT_EQ(stat(installed.c_str(), &status), 0);
        EXPECT_EQ(status.st_mtim.tv_sec, stamp);
        EXPECT_TRUE(ReadBytes(installed) == ReadBytes(PRODUCT / "files" / file.name));
    }
}

TEST(SecondProduct, RegistersUnderKeysMadeFromItsRecord) {
    InstallerRun run("lumenwick-registry");
    run.set_program(LumenwickSetup());
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    std::string registry = run.read_file(run.machine() / "system.reg");
    std::erase(registry, '\r');
    const char* const expected[] = {
        "[HKEY_LOCAL_MACHINE\\Software\\Hollowfen Labs]\n\"Lumenwick\"=\"C:\\\\Program Files\\\\Hollowfen Labs\\\\Lumenwick\"\n",
        "[HKEY_LOCAL_MACHINE\\Software\\Hollowfen Labs\\Programs\\Lumenwick\\Current Version]\n"
        "\"Program Version\"=\"2.4.1\"\n",
        "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumenwick]\n"
        "\"DisplayName\"=\"Lumenwick\"\n\"DisplayVersion\"=\"v2.4.1\"\n"
        "\"UninstallString\"=\"C:\\\\Windows\\\\Lwuninst.exe\"\n",
        "\"Publisher\"=\"Hollowfen Labs\"\n\"HelpLink\"=\"http://www.hollowfen.example/lumenwick/\"\n",
    };
    for (const char* text : expected) EXPECT_NE(registry.find(text), std::string::npos) << text << "\n" << registry;

    // A second run proposes the folder recorded under the publisher's key.
    ASSERT_EQ(run.run("wait \"Tarrowin\"\nclick \"Continue\"\nwait \"Lumenwick License Agreement\"\n"
                      "click \"I Agree\"\nwait \"Lumenwick Program Location\"\n"
                      "expect #300 \"C:\\Program Files\\Hollowfen Labs\\Lumenwick\"\nclick \"Cancel\"\nwait \"Tarrowin\"\n"
                      "click \"OK\"\n"),
              1)
        << run.output();
}

TEST(SecondProduct, MakesTheShortcutsOfItsLeadingEntries) {
    InstallerRun run("lumenwick-links");
    run.set_program(LumenwickSetup());
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    const fs::path group = run.host_path("C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Lumenwick");
    struct Link {
        const char* file;
        const char* target;
        const char* folder;
    } const links[] = {
        {"Uninstall Lumenwick.lnk", "C:\\Windows\\Lwuninst.exe", "C:\\Windows"},
        {"Lumenwick.lnk", "C:\\Program Files\\Hollowfen Labs\\Lumenwick\\Lumenwick.exe", PROGRAM_DIR},
        {"Lumenwick Help.lnk", "C:\\Program Files\\Hollowfen Labs\\Lumenwick\\Lumenwick.hlp", PROGRAM_DIR},
        {"Sync Notes.lnk", "C:\\Program Files\\Hollowfen Labs\\Lumenwick\\Lwsync.exe", PROGRAM_DIR},
    };
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(group)) found.insert(entry.path().filename().string());
    EXPECT_EQ(found.size(), 4u);
    for (const Link& link : links) {
        SCOPED_TRACE(link.file);
        LnkInfo info = run_lnkinfo(group / link.file);
        ASSERT_TRUE(info.ok) << info.output;
        EXPECT_EQ(info.field("Local path"), link.target);
        EXPECT_EQ(info.field("Working directory"), link.folder);
    }
}

// As its description says: the user's themes survive a reinstallation, while the rest of
// what the user left in the product's own folder is cleaned out.
TEST(SecondProduct, TheUsersThemesSurviveAReinstallation) {
    InstallerRun run("lumenwick-themes");
    run.set_program(LumenwickSetup());
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    const std::string themes = std::string(PROGRAM_DIR) + "\\Themes.dat";
    const std::string themes_of_the_user = "[Midnight]\r\nPaper=0,0,40\r\nInk=200,200,255\r\n";
    std::ofstream(run.host_path(themes), std::ios::binary) << themes_of_the_user;
    std::ofstream(run.host_path(std::string(PROGRAM_DIR) + "\\scratch.txt")) << "left by the user";

    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    EXPECT_EQ(ReadBytes(run.host_path(themes)), themes_of_the_user);
    EXPECT_EQ(ReadBytes(run.host_path(std::string(PROGRAM_DIR) + "\\scratch.txt")), "left by the user")
        << "the installation's log does not name it: it is the user's";
    EXPECT_TRUE(ReadBytes(run.host_path(std::string(PROGRAM_DIR) + "\\Lumenwick.exe")) ==
                ReadBytes(PRODUCT / "files" / "Lumenwick.exe"));
}

TEST(SecondProduct, ShowsItsOwnTextsAndItsPublishersBanner) {
    InstallerRun run("lumenwick-pages");
    run.set_program(LumenwickSetup());
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    // The page texts with a line break live in the dialog templates, in UTF-16.
    const std::string program = ReadBytes(LUMENWICK_BUILD_DIR / "setup.exe");
    EXPECT_TRUE(Holds(program, "Tarrowin For Windows\r\nThe Friendly Installation Wizard"));
    EXPECT_TRUE(Holds(program, "For other great software utilities be sure to\r\nstop by the Hollowfen Labs home "
                               "page at\r\nhttp://www.hollowfen.example/lumenwick/"));

    // The banner, drawn for this publisher: golden letters on the panel's stripes, unlike
    // the example's banner in the same place.
    InstallerRun example("example-pages");
    ASSERT_EQ(example.run("wait \"Tarrowin\"\nclick \"Continue\"\nwait \"Sweeplux License Agreement\"\n"
                          "shot \"licence.png\"\nclick \"I Disagree\"\n"),
              1)
        << example.output();
    const Screenshot shot(run.folder() / "installing.png");
    const Screenshot theirs(example.folder() / "licence.png");
    ASSERT_TRUE(shot.loaded());
    ASSERT_TRUE(theirs.loaded());
    const PixelBox banner{shot.width() - 334, 0, shot.width(), 58};
    int gold = 0;
    for (int y = banner.top; y < banner.bottom; ++y)
        for (int x = banner.left; x < banner.right; ++x) {
            const std::uint32_t c = shot.at(x, y);
            gold += (c >> 16) == 0xFF && ((c >> 8) & 0xFF) >= 0x7E && (c & 0xFF) <= 0x96;
        }
    EXPECT_GT(gold, 300);
    EXPECT_FALSE(shot.same_block(banner.left, 0, theirs, banner.left, 0, 334, 58));
    // The title and tagline of the backdrop name this product.
    EXPECT_FALSE(shot.same_block(0, 0, theirs, 0, 0, 300, 56));
}

TEST(SecondProduct, ItsProgramsHoldNothingOfTheExampleProduct) {
    const std::string program = ReadBytes(LUMENWICK_BUILD_DIR / "setup.exe");
    const std::string example = ReadBytes(fs::path(TARROWIN_BINARY_DIR) / "example" / "setup.exe");
    // The previews carry no product at all: what they show comes from the setup.exe beside them.
    const std::string preview = ReadBytes(LumenwickSetup());
    const std::string uninstall_preview = ReadBytes(LUMENWICK_BUILD_DIR / "uninstall");
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(preview.empty());
    for (const char* text : {"Sweeplux", "Orvane", "orvane-tinkerware", "Swxguide", "Keep Your Drives Tidy",
                             "SWEEPLUX 3.06 LICENSE"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Holds(example, text)) << "the search finds the text where it is";
        EXPECT_FALSE(Holds(program, text));
        EXPECT_FALSE(Holds(preview, text));
    }
    // A product without pictures of its own gets the default set, which is none of the example's.
    for (const std::string& picture : ExamplesOwnPictures(example)) {
        EXPECT_TRUE(Holds(example, picture)) << "the search finds the picture where it is";
        EXPECT_FALSE(Holds(program, picture));
    }
    EXPECT_TRUE(Holds(program, "Hollowfen Labs"));
    for (const std::string* bytes : {&preview, &uninstall_preview})
        for (const char* text : {"Hollowfen", "Lumenwick"}) EXPECT_FALSE(Holds(*bytes, text)) << text;
}
