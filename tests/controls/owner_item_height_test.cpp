// The height a fixed-height owner-drawn list or combo box offers its owner when the owner
// does not answer WM_MEASUREITEM: measured before any font was set, it is the system font's,
// whatever font the dialog gives the control.
#include "control_harness.h"

#include <cstring>

namespace controls_test {
namespace {

class OwnerItemHeightTest : public ControlsTest {
protected:
    static int system_font_height() {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return metrics.tmHeight;
    }
    // The dialog font of the pages, smaller than the system font.
    static HFONT page_font() {
        LOGFONTA logfont{};
        logfont.lfHeight = -11;
        logfont.lfWeight = FW_NORMAL;
        std::strcpy(logfont.lfFaceName, "MS Sans Serif");
        return CreateFontIndirectA(&logfont);
    }
};

TEST_F(OwnerItemHeightTest, FixedOwnerDrawnItemsTakeTheSystemFontsHeight) {
    struct Case {
        const char* cls;
        DWORD style;
        UINT add;
        UINT get_height;
    };
    const Case cases[] = {
        {"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, LB_ADDSTRING, LB_GETITEMHEIGHT},
        {"ComboBox", CBS_SIMPLE | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_NOINTEGRALHEIGHT, CB_ADDSTRING,
         CB_GETITEMHEIGHT},
    };
    HFONT font = page_font();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        HWND control = create(c.cls, "", c.style, 10, 10, 200, 150, 500);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const char* item : {"Accessories", "StartUp"})
            SendMessageA(control, c.add, 0, reinterpret_cast<LPARAM>(item));
        settle();
        EXPECT_EQ(SendMessageA(control, c.get_height, 0, 0), system_font_height());
        DestroyWindow(control);
    }
    DeleteObject(font);
}

}  // namespace
}  // namespace controls_test
