// The scripted user's language and its failure rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "machine/clock.h"
#include "session/script.h"
#include "test_machine.h"

using namespace user_test;
using winsim::session::ScriptedUser;

namespace {

using ScriptRules = WindowTest;

std::filesystem::path script_path() { return scratch_folder() / "test.script"; }

std::unique_ptr<ScriptedUser> parse(const std::string& text) {
    std::string error;
    auto user = ScriptedUser::parse(script_path(), text, error);
    EXPECT_TRUE(user) << error;
    return user;
}

}  // namespace

TEST(ScriptLanguage, ReadsEveryCommand) {
    auto user = parse(
        "# a comment\n"
        "wait \"Tarrowin\"\n"
        "\n"
        "click \"&Yes\"\n"
        "click #301\n"
        "dblclick #301 \"C:\\Program Files\"\n"
        "select #502 \"Accessories\"\n"
        "type \"say \"hi\" twice\"\n"
        "key Enter\n"
        "key Shift+Tab\n"
        "expect #200 \"text\"\n"
        "shot \"a.png\"\n"
        "drag 10,20 30,40\n"
        "close \"Tarrowin\"\n"
        "sleep 250\n"
        "wheel #300 3\n"
        "wheel #501 -2\n"
        "key Escape    # a comment after a command\n"
        "wait \"Save # 2\"  # a mark inside the text is no comment\n"
        "key Alt+F4\n"
        "key alt+shift+F12\n");
    ASSERT_TRUE(user);
    const auto& c = user->commands();
    ASSERT_EQ(c.size(), 19u);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].text, "&Yes");
    EXPECT_TRUE(c[2].has_id);
    EXPECT_EQ(c[2].id, 301);
    // A backslash is an ordinary character; a text runs to the last quote of its line.
    EXPECT_EQ(c[3].text, "C:\\Program Files");
    EXPECT_EQ(c[5].text, "say \"hi\" twice");
    EXPECT_EQ(c[7].name, "shift+tab");
    EXPECT_EQ(c[10].numbers[2], 30);
    EXPECT_EQ(c[12].numbers[0], 250);
    EXPECT_EQ(c[13].id, 300);
    EXPECT_EQ(c[13].name, "#300");
    EXPECT_EQ(c[13].numbers[0], 3);
    EXPECT_EQ(c[14].id, 501);
    EXPECT_EQ(c[14].numbers[0], -2);
    EXPECT_EQ(c[15].name, "escape");
    EXPECT_EQ(c[16].text, "Save # 2");
    EXPECT_EQ(c[17].name, "alt+f4");
    EXPECT_EQ(c[18].name, "alt+shift+f12");
}

TEST(ScriptLanguage, MalformedLinesAreNamed) {
    const char* bad[] = {"wait Tarrowin",
                         "click",
                         "dblclick \"item\"",
                         "key Insertion",
                         "key F13",
                         "key F0",
                         "key F01",
                         "key Alt+Alt+F4",
                         "key Alt+",
                         "drag 1,2",
                         "drag 1,2 3,4 5,6",
                         "drag 1,2 3,4x",
                         "drag 0,0 9999999999,0",
                         "sleep soon",
                         "sleep -1",
                         "sleep 2147483648",
                         "sleep 4294967295",
                         "sleep 4294967296",
                         "sleep 99999999999999999999999999",
                         "jump \"x\"",
                         "expect #12x \"t\"",
                         "wheel #300",
                         "wheel 3",
                         "wheel #300 down",
                         "wheel #300 0"};
    for (const char* line : bad) {
        std::string error;
        auto user = ScriptedUser::parse(script_path(), std::string("wait \"ok\"\n") + line + "\n", error);
        EXPECT_FALSE(user) << line;
        EXPECT_NE(error.find(":2:"), std::string::npos) << error;
    }
}

// Scripts are UTF-8, with or without a byte-order mark, and their texts reach the program
// in its code page; a line that is not UTF-8, or gives the program a letter Windows-1252
// cannot spell, is refused by its number. Comments may hold any letter.
TEST(ScriptLanguage, ReadsUtf8AndRefusesWhatWindows1252CannotSpell) {
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        auto user = parse(std::string(mark) + "wait \"Caf\xC3\xA9 License Agreement\"\ntype \"\xE2\x82\xAC 5\"\n"
                                               "# any letter in a comment: \xE2\x86\x92 \xCE\xA9\n");
        ASSERT_TRUE(user);
        EXPECT_EQ(user->commands()[0].text, "Caf\xE9 License Agreement");
        EXPECT_EQ(user->commands()[1].text, "\x80 5");  // the euro sign's byte
    }
    const struct {
        const char* line;
        const char* named;
    } refused[] = {
        {"wait \"Caf\xE9\"", "test.script:2: the line holds bytes that are not UTF-8"},
        {"wait \"\xCE\xA9mega\"", "test.script:2: the line holds a character Windows-1252 cannot spell: '\xCE\xA9' (U+03A9)"},
        {"key Enter  # caf\xE9", "test.script:2: the line holds bytes that are not UTF-8"},
    };
    for (const auto& r : refused) {
        std::string error;
        EXPECT_FALSE(ScriptedUser::parse(script_path(), std::string("wait \"ok\"\n") + r.line + "\n", error)) << r.line;
        EXPECT_NE(error.find(r.named), std::string::npos) << error;
    }
}

TEST(ScriptLanguage, TheLongestSleepIsHalfTheTickRange) {
    auto user = parse("sleep 2147483647\nsleep 0\n");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->commands()[0].numbers[0], 2147483647);
}

TEST_F(ScriptRules, ALongSleepEndsWhenItsTimeHasPassed) {
    auto user = parse("sleep 2147483647\n");
    EXPECT_FALSE(user->on_idle(true));
    auto wake = user->wake_tick();
    ASSERT_TRUE(wake);
    EXPECT_EQ(*wake - winsim::machine::clock().now(), 2147483647u);
    winsim::machine::clock().advance_to(*wake);
    EXPECT_FALSE(user->on_idle(false));
    EXPECT_TRUE(user->finished());
}

TEST_F(ScriptRules, ADragOffTheScreenFailsNamingItsLine) {
    const char* drags[] = {"drag -2000000000,0 2000000000,0", "drag 10,10 640,10", "drag 10,-1 20,20"};
    for (const char* drag : drags) {
        auto user = parse(std::string("# first\n") + drag + "\n");
        EXPECT_EXIT(user->on_idle(true), ::testing::ExitedWithCode(ScriptedUser::kFailureExitCode),
                    "test.script:2: drag: a point off the 640x480 screen")
            << drag;
    }
}

TEST_F(ScriptRules, ProgramMayWaitForItsOwnTimersAfterTheScriptEnded) {
    auto user = parse("sleep 10\n");
    HWND hwnd = CreateWindowExA(0, recording_class(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(user->on_idle(true));   // the sleep starts
    winsim::machine::clock().advance(10);
    SetTimer(hwnd, 1, 100, nullptr);
    EXPECT_FALSE(user->on_idle(true));   // script done, a timer is still to come: no failure
    EXPECT_TRUE(user->finished());
    KillTimer(hwnd, 1);
    EXPECT_EXIT(user->on_idle(true), ::testing::ExitedWithCode(ScriptedUser::kFailureExitCode),
                "waits for input after the script ended");
}

TEST_F(ScriptRules, CommandThatCannotRunWithinThirtySecondsFailsNamingItsLine) {
    auto user = parse("# first\nwait \"Nothing Like It\"\n");
    const std::uint32_t start = winsim::machine::clock().now();
    EXPECT_FALSE(user->on_idle(true));
    auto wake = user->wake_tick();
    ASSERT_TRUE(wake);
    EXPECT_EQ(*wake - start, 30001u);
    // Thirty seconds of waiting are allowed: the command is still waiting, not failed.
    winsim::machine::clock().advance_to(start + 30000);
    EXPECT_FALSE(user->on_idle(true));
    winsim::machine::clock().advance_to(start + 30001);
    EXPECT_EXIT(user->on_idle(true), ::testing::ExitedWithCode(ScriptedUser::kFailureExitCode),
                "test.script:2: wait: no window is active");
    EXPECT_TRUE(std::filesystem::exists(script_path().string() + ".failed.png"));
}
