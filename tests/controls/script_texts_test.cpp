// The scripted user reads a window's text as a person sees it: a caption, a field and a label
// with SS_NOPREFIX as written; a button and any other label without the ampersands that
// mark mnemonics, "&&" read as one ampersand.
#include "control_harness.h"

#include <filesystem>
#include <memory>
#include <string>

#include "session/script.h"

namespace controls_test {
namespace {

using winsim::session::ScriptedUser;

class ScriptTexts : public ControlsTest {};

TEST_F(ScriptTexts, TextsMatchAsAPersonSeesThem) {
    SetWindowTextA(parent, "Quill & Ink License Agreement");
    create("Static", "Quill && Ink", SS_LEFT, 10, 10, 120, 16, 1);
    create("Static", "Quill & Ink", SS_CENTER | SS_NOPREFIX, 10, 30, 120, 16, 2);
    create("Button", "&Yes", BS_PUSHBUTTON, 10, 50, 60, 20, 3);
    create("Edit", "C:\\Quill & Ink", WS_BORDER | ES_AUTOHSCROLL, 10, 80, 200, 20, 4);
    create("Static", "Save && &Quit", SS_RIGHT, 10, 110, 120, 16, 5);
    settle();
    const struct {
        const char* command;
        bool matches;
    } cases[] = {
        {"wait \"Quill & Ink License Agreement\"", true},  // a caption shows every ampersand
        {"wait \"Quill  Ink License Agreement\"", false},
        {"expect #1 \"Quill & Ink\"", true},
        {"expect #1 \"Quill && Ink\"", false},
        {"expect #2 \"Quill & Ink\"", true},
        {"expect #2 \"Quill  Ink\"", false},
        {"expect #3 \"Yes\"", true},
        {"expect #3 \"&Yes\"", false},
        {"expect #4 \"C:\\Quill & Ink\"", true},
        {"expect #5 \"Save & Quit\"", true},
        {"click \"Quill & Ink\"", true},  // the first label as seen
        {"click \"Yes\"", true},
    };
    const std::filesystem::path script = std::filesystem::temp_directory_path() / "script-texts.script";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::string error;
        std::unique_ptr<ScriptedUser> user = ScriptedUser::parse(script, std::string(c.command) + "\n", error);
        ASSERT_TRUE(user) << error;
        user->on_idle(false);
        EXPECT_EQ(user->finished(), c.matches);
        settle();
    }
}

}  // namespace
}  // namespace controls_test
