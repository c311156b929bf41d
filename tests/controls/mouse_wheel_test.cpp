// The mouse wheel in the controls that scroll: three lines a notch, down when turned towards
// the user, and a fine wheel's parts of a notch added up.
#include "control_harness.h"

#include <functional>

namespace controls_test {
namespace {

using MouseWheelTest = ControlsTest;

struct Scroller {
    const char* name;
    // Fills the control with 40 lines; answers the window the wheel turns for.
    std::function<HWND(HWND control)> fill;
    // The first line in view.
    std::function<int(HWND control)> top;
};

std::string numbered_lines(int count, const char* separator) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? separator : "") + std::string("line ") + std::to_string(100 + i);
    return text;
}

void fill_list(HWND control, UINT add) {
    for (int i = 0; i < 40; ++i) {
        std::string item = "item " + std::to_string(100 + i);
        SendMessageA(control, add, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
}

}  // namespace

TEST_F(MouseWheelTest, ScrollsThreeLinesANotchInEveryControlThatScrolls) {
    const std::vector<Scroller> scrollers = {
        {"multi-line edit",
         [](HWND control) {
             SetWindowTextA(control, numbered_lines(40, "\r\n").c_str());
             return control;
         },
         [](HWND control) { return static_cast<int>(SendMessageA(control, EM_GETFIRSTVISIBLELINE, 0, 0)); }},
        {"list box",
         [](HWND control) {
             fill_list(control, LB_ADDSTRING);
             return control;
         },
         [](HWND control) { return static_cast<int>(SendMessageA(control, LB_GETTOPINDEX, 0, 0)); }},
        // The wheel turns for the focused field, which passes it to the combo box's list.
        {"simple combo box",
         [](HWND control) {
             fill_list(control, CB_ADDSTRING);
             return GetDlgItem(control, 1001);
         },
         [](HWND control) { return static_cast<int>(SendMessageA(GetDlgItem(control, 1000), LB_GETTOPINDEX, 0, 0)); }},
    };
    const struct {
        const char* cls;
        DWORD style;
    } kinds[] = {{"Edit", ES_MULTILINE | WS_VSCROLL},
                 {"ListBox", LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL},
                 {"ComboBox", CBS_SIMPLE | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT | WS_VSCROLL}};
    for (std::size_t i = 0; i < scrollers.size(); ++i) {
        SCOPED_TRACE(scrollers[i].name);
        HWND control = create(kinds[i].cls, "", kinds[i].style, 0, 0, 200, 120, 400 + static_cast<int>(i));
        ASSERT_NE(control, nullptr);
        HWND target = scrollers[i].fill(control);
        wheel(target, -WHEEL_DELTA);
        EXPECT_EQ(scrollers[i].top(control), 3);
        wheel(target, -2 * WHEEL_DELTA);
        EXPECT_EQ(scrollers[i].top(control), 9);
        wheel(target, WHEEL_DELTA);
        EXPECT_EQ(scrollers[i].top(control), 6);
        // Half notches: the first scrolls one line and keeps the rest, the second two more.
        wheel(target, -WHEEL_DELTA / 2);
        EXPECT_EQ(scrollers[i].top(control), 7);
        wheel(target, -WHEEL_DELTA / 2);
        EXPECT_EQ(scrollers[i].top(control), 9);
        // Past the start, the view stops at the first line.
        wheel(target, 10 * WHEEL_DELTA);
        EXPECT_EQ(scrollers[i].top(control), 0);
    }
}

}  // namespace controls_test
