#include "control_harness.h"

#include <algorithm>
#include <vector>

namespace controls_test {
namespace {

class StaticTest : public ControlsTest {
protected:
    static bool has_color(HWND hwnd, COLORREF color) {
        RECT c{};
        GetClientRect(hwnd, &c);
        HDC dc = GetDC(hwnd);
        bool found = false;
        for (int y = 0; y < c.bottom && !found; ++y)
            for (int x = 0; x < c.right && !found; ++x) found = GetPixel(dc, x, y) == color;
        ReleaseDC(hwnd, dc);
        return found;
    }
};

TEST_F(StaticTest, UsesTheBrushAndColoursTheParentAnswers) {
    static_brush = CreateSolidBrush(RGB(255, 0, 0));
    HWND label = create("Static", "Heading", SS_CENTER, 10, 10, 150, 30, 700);
    settle();
    HDC dc = GetDC(label);
    EXPECT_EQ(GetPixel(dc, 1, 28), RGB(255, 0, 0));
    ReleaseDC(label, dc);
    EXPECT_TRUE(has_color(label, GetSysColor(COLOR_WINDOWTEXT)));
    DeleteObject(static_brush);
    static_brush = nullptr;
}

TEST_F(StaticTest, DisabledTextIsGrey) {
    HWND label = create("Static", "Disabled", SS_LEFT | WS_DISABLED, 10, 10, 150, 20, 0);
    settle();
    EXPECT_FALSE(has_color(label, GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_TRUE(has_color(label, GetSysColor(COLOR_GRAYTEXT)) || has_color(label, GetSysColor(COLOR_BTNSHADOW)));
}

TEST_F(StaticTest, SetTextRepaintsAndWrapsAtWords) {
    HWND label = create("Static", "", SS_LEFT, 10, 10, 60, 60, 400);
    settle();
    EXPECT_FALSE(has_color(label, GetSysColor(COLOR_WINDOWTEXT)));
    SetWindowTextA(label, "C:\\Program Files\\Some Folder");
    settle();
    EXPECT_EQ(text_of(label), "C:\\Program Files\\Some Folder");
    // The second line of the wrapped text has ink.
    HDC dc = GetDC(label);
    bool second_line = false;
    for (int y = 14; y < 26 && !second_line; ++y)
        for (int x = 0; x < 60 && !second_line; ++x) second_line = GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    ReleaseDC(label, dc);
    EXPECT_TRUE(second_line);
}

// A label takes an ampersand as the mark of its mnemonic, and shows "&&" as one ampersand;
// with SS_NOPREFIX it shows every ampersand as written.
TEST_F(StaticTest, AmpersandsAreMnemonicMarksUnlessTheLabelHasNoPrefix) {
    auto pixels = [](HWND label) {
        std::vector<COLORREF> out;
        HDC dc = GetDC(label);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 120; ++x) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(label, dc);
        return out;
    };
    HWND literal = create("Static", "Quill & Ink", SS_LEFT | SS_NOPREFIX, 10, 10, 120, 16, 0);
    HWND doubled = create("Static", "Quill && Ink", SS_LEFT, 10, 30, 120, 16, 0);
    HWND marked = create("Static", "Quill & Ink", SS_LEFT, 10, 50, 120, 16, 0);
    HWND without = create("Static", "Quill  Ink", SS_LEFT, 10, 70, 120, 16, 0);
    settle();
    EXPECT_TRUE(has_color(literal, GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(pixels(doubled), pixels(literal));
    // The single ampersand is not drawn: it marks the space after it, which may be underlined.
    auto ink_end = [&](HWND label) {
        const std::vector<COLORREF> p = pixels(label);
        int end = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i] == GetSysColor(COLOR_WINDOWTEXT)) end = std::max(end, static_cast<int>(i % 120) + 1);
        return end;
    };
    EXPECT_EQ(ink_end(marked), ink_end(without));
    EXPECT_GT(ink_end(literal), ink_end(without) + 3);
}

TEST_F(StaticTest, SunkenHasTheHalfSunkenEdgeOutsideItsClientArea) {
    HWND frame = create("Static", "", SS_SUNKEN, 10, 10, 100, 40, 0);
    RECT window{};
    RECT client{};
    GetWindowRect(frame, &window);
    GetClientRect(frame, &client);
    EXPECT_EQ(window.right - window.left - client.right, 2);
    EXPECT_TRUE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_STATICEDGE);
}

TEST_F(StaticTest, IconStaticTakesTheIconsSizeAndPassesClicksThrough) {
    HWND icon = create("Static", "", SS_ICON, 10, 10, 20, 20, 0);
    HICON system = LoadIconA(nullptr, IDI_WARNING);
    ASSERT_NE(system, nullptr);
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(system), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), system);
    RECT r{};
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    EXPECT_EQ(SendMessageA(icon, WM_NCHITTEST, 0, MAKELPARAM(15, 15)), HTTRANSPARENT);
}

}  // namespace
}  // namespace controls_test
