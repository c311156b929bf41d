// A product whose every text is as long as the build allows, in the widest letters, whose
// installer has a name of its own and whose banner is run-length encoded (tests/wizard/widest):
// every caption, title and the step list's heading name that installer, no page of its
// shows the builder's name, and the banner is drawn.
#include <gtest/gtest.h>

#include "build_command.h"
#include "installer_run.h"
#include "screenshot.h"

namespace fs = std::filesystem;

namespace {

const fs::path SETUP_FOLDER = fs::path(TARROWIN_BINARY_DIR) / "widest";
const std::string NAME = "WWWWWWWWWWWWWWWWWWW";
const std::string INSTALLER = "WWWWWWWWWW";

std::string Utf16(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{c, '\0'};
    return out;
}

}  // namespace

TEST(WidestProduct, EveryCaptionAndTitleNamesTheInstallerItsPublisherNamed) {
    InstallerRun run("widest-titles");
    run.set_program(SETUP_FOLDER / "setup");
    // The welcome page, the read-me question and the farewell are the installer's own windows.
    const std::string install =
        "wait \"" + INSTALLER + "\"\nclick \"Continue\"\nwait \"" + NAME + " License Agreement\"\n"
        "click \"I Agree\"\nwait \"" + NAME + " Program Location\"\nshot \"location.png\"\nclick \"Continue\"\n"
        "wait \"" + NAME + " Program Group\"\nclick \"Continue\"\nwait \"" + INSTALLER + "\"\n"
        "click \"No\"\nwait \"" + INSTALLER + "\"\nclick \"OK\"\n";
    ASSERT_EQ(run.run(install), 1) << run.output();
    // The abort message of a page.
    ASSERT_EQ(run.run("wait \"" + INSTALLER + "\"\nclick \"Continue\"\nwait \"" + NAME + " License Agreement\"\n"
                      "click \"I Agree\"\nwait \"" + NAME + " Program Location\"\nclick \"Cancel\"\n"
                      "wait \"" + INSTALLER + "\"\nclick \"OK\"\n"),
              1)
        << run.output();

    // The step list's heading, the name and a colon in light blue (the colour reference
    // 0xFFAFAF), lies whole on the panel.
    const Screenshot shot(run.folder() / "location.png");
    ASSERT_TRUE(shot.loaded());
    const PixelBox heading = shot.bounds_of(PixelBox{0, 96, shot.width(), 118}, 0xAFAFFF);
    EXPECT_GE(heading.left, 10);
    EXPECT_LE(heading.left, 12);
    EXPECT_GT(heading.width(), 100);
    EXPECT_LT(heading.right, 150);

    // Its banner and band are run-length encoded (RLE8): the band's stripes lie across the
    // top, the panel's blue and a lighter one, and the banner's golden block in its middle.
    const int banner = shot.width() - 334;
    EXPECT_EQ(shot.at(100, 10), 0x001860u);
    EXPECT_EQ(shot.at(100, 6), 0x002070u);
    EXPECT_EQ(shot.at(banner + 5, 10), 0x001860u);
    EXPECT_EQ(shot.at(banner + 167, 29), 0xFFC05Fu);
}

TEST(WidestProduct, ItsProgramsHoldNoTextOfTheBuilder) {
    const std::string bytes = ReadBytes(SETUP_FOLDER / "setup.exe");
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.find(Utf16(INSTALLER + " For Windows\r\n")), std::string::npos);
    EXPECT_EQ(bytes.find(Utf16("Tarrowin")), std::string::npos);
    // The one "Tarrowin" of the program part: the title of the box that says the record is
    // damaged, which cannot take the record's name.
    const std::size_t first = bytes.find("Tarrowin");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(bytes.find("Tarrowin", first + 1), std::string::npos);
}
