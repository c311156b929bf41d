// Notepad's window as the read-me offer opens it: a page that scrolls by the wheel, the keys
// and its bar, on a screen of an ordinary window's size.
#include "control_harness.h"

#include "notepad/notepad_window.h"

namespace controls_test {
namespace {

using NotepadWindowTest = ControlsTest;

int first_visible_line(HWND page) { return static_cast<int>(SendMessageA(page, EM_GETFIRSTVISIBLELINE, 0, 0)); }

}  // namespace

TEST(NotepadWindow, TakesAnOrdinaryWindowsShareOfTheMachinesScreen) {
    struct Case {
        SIZE machine;
        SIZE window;
    };
    for (const Case& c : {Case{{1024, 768}, {640, 480}}, Case{{800, 600}, {500, 375}}, Case{{1600, 1200}, {1000, 750}},
                          Case{{400, 300}, {320, 240}}, Case{{200, 150}, {200, 150}}}) {
        SIZE got = winsim::notepad::window_size_for(c.machine);
        EXPECT_EQ(got.cx, c.window.cx) << c.machine.cx;
        EXPECT_EQ(got.cy, c.window.cy) << c.machine.cy;
    }
}

TEST(NotepadWindow, PageTextHasCrLfLinesAndTabsToEightColumns) {
    EXPECT_EQ(winsim::notepad::page_text("a\tb\nab\tc\r\n\tx\ry"), "a       b\r\nab      c\r\n        x\r\ny");
}

TEST_F(NotepadWindowTest, PageFillsTheWindowHoldsTheFocusAndScrolls) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + "\n";
    HWND window = winsim::notepad::open_window("C:\\Sweeplux\\Swxguide.txt", text);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(text_of(window), "Swxguide.txt - Notepad");
    HWND page = GetFocus();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), window);
    RECT client, page_rect;
    GetClientRect(window, &client);
    GetClientRect(page, &page_rect);
    EXPECT_EQ(page_rect.right, client.right);
    EXPECT_EQ(page_rect.bottom, client.bottom);
    EXPECT_EQ(SendMessageA(page, EM_GETLINECOUNT, 0, 0), 201);

    wheel(page, -2 * WHEEL_DELTA);
    EXPECT_EQ(first_visible_line(page), 6);
    // Page Down turns a page from the top, where the caret still is.
    key(page, VK_NEXT);
    int page_lines = first_visible_line(page);
    EXPECT_GT(page_lines, 6);
    key(page, VK_NEXT);
    EXPECT_EQ(first_visible_line(page), 2 * page_lines);
    key(page, VK_PRIOR);
    EXPECT_EQ(first_visible_line(page), page_lines);
    SendMessageA(page, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(first_visible_line(page) + page_lines, 201);
    SendMessageA(page, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(first_visible_line(page), 0);

    // Sized, the page follows the window.
    MoveWindow(window, 0, 0, 300, 200, TRUE);
    GetClientRect(window, &client);
    GetClientRect(page, &page_rect);
    EXPECT_EQ(page_rect.right, client.right);
    EXPECT_EQ(page_rect.bottom, client.bottom);
    DestroyWindow(window);
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace controls_test
