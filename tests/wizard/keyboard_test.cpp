// The run driven by the keyboard as the dialog keyboard interface has it: Alt+F4 on every
// page and box, Enter in the licence text, the arrow keys among buttons, and the keyboard
// cues that wait for the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer_run.h"
#include "screenshot.h"
#include "wizard_scripts.h"

namespace fs = std::filesystem;

namespace {

const std::uint32_t DESKTOP = 0x008080;
const char* const PROGRAM_FOLDER = "C:\\Orvane Tinkerware\\Sweeplux";
const char* const GROUP_FOLDER = "C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Sweeplux";

const char* const TO_GROUP_PAGE =
    SCRIPT_TO_LOCATION_PAGE
    "click \"Continue\"\n"
    "wait \"Sweeplux Program Group\"\n";

bool Registered(const InstallerRun& run) {
    return run.read_file(run.machine() / "system.reg").find("Orvane Tinkerware") != std::string::npos;
}

bool FilesInstalled(const InstallerRun& run) {
    return fs::exists(run.host_path(std::string(PROGRAM_FOLDER) + "\\Sweeplux.exe")) &&
           fs::exists(run.host_path("C:\\WINDOWS\\Swxremov.exe"));
}

}  // namespace

// Alt+F4 closes a page as its Cancel would (a dialog turns the close into IDCANCEL): the
// welcome and licence pages end the run silently, the location and group pages show the
// abort message first, which Alt+F4 closes in turn, as its single OK allows.
TEST(Keyboard, AltF4EndsEachPageThatHasAWayOut) {
    struct Case {
        const char* page;
        std::string script;
        bool files_left;   // nothing is rolled back: what was installed stays
    };
    const Case cases[] = {
        {"welcome", "wait \"Tarrowin\"\nkey Alt+F4\n", false},
        {"licence", std::string(SCRIPT_TO_LICENCE_PAGE) + "key Alt+F4\n", false},
        {"location", std::string(SCRIPT_TO_LOCATION_PAGE) + "key Alt+F4\nwait \"Tarrowin\"\nkey Alt+F4\n", false},
        {"group", std::string(TO_GROUP_PAGE) + "key Alt+F4\nwait \"Tarrowin\"\nkey Alt+F4\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        InstallerRun run(std::string("alt-f4-") + c.page);
        // A window left waiting for input after the script's end would make exit code 70.
        ASSERT_EQ(run.run(c.script), 1) << run.output();
        EXPECT_EQ(FilesInstalled(run), c.files_left);
        EXPECT_FALSE(fs::exists(run.host_path(GROUP_FOLDER)));
        EXPECT_FALSE(Registered(run));
    }
}

// Where nothing answers a close, Alt+F4 changes nothing: the installing and shortcut pages,
// which have no way out, and the read-me question, a Yes/No box without Cancel, whose close
// box shows it greyed. The farewell's single OK takes it, and its close box answers.
TEST(Keyboard, AltF4LeavesThePagesWithoutAWayOutAndTheReadMeQuestionAlone) {
    InstallerRun run("alt-f4-ignored");
    run.set_machine_ini(run.recording_notepad());
    int code = run.run(
        SCRIPT_TO_INSTALLING_PAGE
        "key Alt+F4\n"
        "wait \"Sweeplux Program Group\"\n"
        "click \"Continue\"\n"
        "wait \"Creating Sweeplux Shortcuts\"\n"
        "key Alt+F4\n"
        "wait \"Tarrowin\"\n"
        "shot \"question.png\"\n"
        "key Alt+F4\n"
        "click \"No\"\n"       // still the question: a closed one would have no No
        "wait \"Tarrowin\"\n"
        "shot \"farewell.png\"\n"
        "key Alt+F4\n");
    ASSERT_EQ(code, 1) << run.output();
    EXPECT_TRUE(FilesInstalled(run));
    EXPECT_TRUE(fs::exists(run.host_path(std::string(GROUP_FOLDER) + "\\Sweeplux.lnk")));
    EXPECT_TRUE(Registered(run));
    EXPECT_FALSE(fs::exists(run.notepad_record()));

    // The close boxes' corners differ only in their crosses: black where the close answers,
    // grey (with a white shadow) where it is greyed.
    Screenshot question(run.folder() / "question.png");
    Screenshot farewell(run.folder() / "farewell.png");
    ASSERT_TRUE(question.loaded() && farewell.loaded());
    auto corner = [](const Screenshot& shot) {
        PixelBox box = PageOnWorkArea(shot);
        return PixelBox{box.right - 24, box.top + 3, box.right - 3, box.top + 21};
    };
    const std::uint32_t black = 0x000000, grey = 0x808080;
    EXPECT_GE(farewell.count(corner(farewell), black) - question.count(corner(question), black), 20);
    EXPECT_GE(question.count(corner(question), grey) - farewell.count(corner(farewell), grey), 20);
}

// The licence text is a multi-line text without ES_WANTRETURN: Enter in it presses the
// page's default, I Agree (IDOK), instead of starting a new line.
TEST(Keyboard, EnterInTheLicenceTextAcceptsTheLicence) {
    InstallerRun run("enter-in-licence");
    int code = run.run(
        SCRIPT_TO_LICENCE_PAGE
        "click #200\n"
        "key Enter\n"
        "wait \"Sweeplux Program Location\"\n"
        "key Escape\n"
        "wait \"Tarrowin\"\n"
        "click \"OK\"\n");
    EXPECT_EQ(code, 1) << run.output();
}

// The arrow keys move the focus among the buttons of a group, round and round, and Enter
// presses the button that has it: on the welcome page and in the read-me question.
TEST(Keyboard, ArrowKeysMoveTheFocusAmongTheButtons) {
    struct Case {
        const char* keys;
        bool continued;
    };
    const Case cases[] = {{"key Right\n", false}, {"key Left\n", false}, {"key Down\nkey Down\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        InstallerRun run("arrows-welcome");
        std::string script = std::string("wait \"Tarrowin\"\n") + c.keys + "key Enter\n";
        if (c.continued) script += "wait \"Sweeplux License Agreement\"\nkey Escape\n";
        // Cancel ends the run before the backdrop shows; Continue leads to the licence.
        EXPECT_EQ(run.run(script), 1) << run.output();
    }

    InstallerRun run("arrows-readme");
    run.set_machine_ini(run.recording_notepad());
    int code = run.run(
        std::string(TO_GROUP_PAGE) +
        "click \"Continue\"\n"
        "wait \"Tarrowin\"\n"
        "key Right\n"
        "key Enter\n"
        "wait \"Tarrowin\"\n"
        "click \"OK\"\n");
    ASSERT_EQ(code, 1) << run.output();
    EXPECT_FALSE(fs::exists(run.notepad_record())) << "No had the focus";
}

// The welcome page opens before any key was pressed: its focus rectangle waits for the
// keyboard, and the arrow keys that move the focus away and back bring it. Its disabled icon
// keeps its colours.
TEST(Keyboard, TheFocusRectangleWaitsForTheKeyboardAndTheDisabledIconKeepsItsColours) {
    InstallerRun run("cues");
    int code = run.run(
        "wait \"Tarrowin\"\n"
        "shot \"opened.png\"\n"
        "key Right\n"
        "key Left\n"
        "shot \"keyed.png\"\n"
        "key Escape\n");
    ASSERT_EQ(code, 1) << run.output();
    Screenshot opened(run.folder() / "opened.png");
    Screenshot keyed(run.folder() / "keyed.png");
    ASSERT_TRUE(opened.loaded() && keyed.loaded());
    PixelBox page = opened.bounds_without(PixelBox{0, 0, opened.width(), opened.height()}, {DESKTOP});
    ASSERT_FALSE(page.empty());
    // Only the dotted rectangle inside Continue differs: a thin band, low in the page.
    PixelBox changed{page.right, page.bottom, page.left, page.top};
    int differing = 0;
    for (int y = page.top; y < page.bottom; ++y)
        for (int x = page.left; x < page.right; ++x)
            if (opened.at(x, y) != keyed.at(x, y)) {
                ++differing;
                changed = PixelBox{std::min(changed.left, x), std::min(changed.top, y), std::max(changed.right, x + 1),
                                   std::max(changed.bottom, y + 1)};
            }
    EXPECT_GT(differing, 40);
    EXPECT_GT(changed.top, page.top + page.height() * 3 / 4);
    EXPECT_LT(changed.right - changed.left, page.width() / 3);
    // The icon in the page's top left corner, below the caption: coloured pixels, which a
    // greyed (embossed) icon would not have.
    int coloured = 0;
    for (int y = page.top + 22; y < page.top + 22 + 40; ++y)
        for (int x = page.left + 3; x < page.left + 3 + 40; ++x) {
            std::uint32_t c = opened.at(x, y);
            int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            coloured += r != g || g != b;
        }
    EXPECT_GT(coloured, 20);
}
