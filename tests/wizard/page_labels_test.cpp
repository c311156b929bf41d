// Every label of every page holds its whole text in the page's font: a one-line label does
// not wrap, and a label of several lines, with the product's name put in as the pages put
// it, needs no more lines than it has. Built twice: with the example product, and with a
// product whose every text is as long as the build allows, in the widest letters
// (tests/wizard/widest). The build's own measure of the page font is held to winsim's here.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "build_texts.h"
#include "core/manifest.h"
#include "gdi/classic_style.h"
#include "machine/prefix.h"
#include "page_font.h"
#include "resource.h"
#include "user/controls/control_classes.h"
#include "wizard/page_frame.h"

// The page frame's inputs, which the program's entry point sets.
HINSTANCE AppInstance;
int ScreenWidth = 1024;
int ScreenHeight = 768;

#ifdef PAGE_LABELS_PRODUCT_WIDEST
#define PAGE_LABELS WidestProductPageLabels
#else
#define PAGE_LABELS ExampleProductPageLabels
#endif

namespace {

struct Overflow {
    std::string text;
    SIZE needed;
    RECT room;
};
std::vector<Overflow> overflows;
int labels_measured = 0;
int footer_room = 0;     // the client width of the installing page's footer
int name_text_room = 0;  // and of the welcome page's name text
int welcome_width = 0;   // and of the welcome page, which its caption bar spans

bool IsTextLabel(HWND control) {
    char className[32];
    GetClassNameA(control, className, sizeof className);
    LONG kind = GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK;
    return strcasecmp(className, "Static") == 0 && (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
}

// The text laid out in the label's width as the label lays it out: word-wrapped, each line
// as long as its words. A word wider than the label widens the rectangle.
void MeasureLabel(HWND control) {
    char text[256];
    GetWindowTextA(control, text, sizeof text);
    if (!IsTextLabel(control) || text[0] == 0) return;
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(control, WM_GETFONT, 0, 0));
    RECT needed = {0, 0, client.right, 0};
    const UINT prefixes = (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | prefixes);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    labels_measured++;
    if (needed.right > client.right || needed.bottom > client.bottom)
        overflows.push_back({text, SIZE{needed.right, needed.bottom}, client});
}

void MeasureLabels(HWND page) {
    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT))
        MeasureLabel(control);
}

// The rooms the build measures lines against, as the templates give them.
void RecordRooms(HWND page, int templateId) {
    RECT client;
    if (templateId == IDD_INSTALLING) {
        GetClientRect(GetDlgItem(page, IDC_FOOTER), &client);
        footer_room = client.right;
    }
    if (templateId == IDD_WELCOME) {
        GetClientRect(page, &client);
        welcome_width = client.right;
        // The name text: the label of two lines that names the installer.
        for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
            char text[256];
            GetWindowTextA(control, text, sizeof text);
            if (std::strstr(text, " For Windows\r\n")) {
                GetClientRect(control, &client);
                name_text_room = client.right;
            }
        }
    }
}

INT_PTR CALLBACK MeasuringPageProc(HWND page, UINT message, WPARAM, LPARAM templateId) {
    if (message != WM_INITDIALOG) return FALSE;
    // The product name in the caption and the heading, as every page's start puts it.
    if (templateId != IDD_WELCOME) ApplyProductName(page, APPLY_TO_CAPTION);
    if (GetDlgItem(page, IDC_HEADING)) ApplyProductName(page, APPLY_TO_HEADING);
    RecordRooms(page, (int)templateId);
    MeasureLabels(page);
    // The shortcut page shows each shortcut's name in turn.
    if (templateId == IDD_SHORTCUTS) {
        for (int i = 0; i < Manifest.ShortcutCount; ++i) {
            SetDlgItemTextA(page, IDC_SHORTCUT_NAME, Manifest.Entries[i].ShortcutName);
            MeasureLabel(GetDlgItem(page, IDC_SHORTCUT_NAME));
        }
    }
    EndDialog(page, IDOK);
    return TRUE;
}

class PAGE_LABELS : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        machine_ = std::filesystem::temp_directory_path() / ("tarrowin-page-labels-" + std::to_string(getpid()));
        setenv("WINSIM_PREFIX", machine_.c_str(), 1);
        setenv("WINSIM_DISPLAY", "headless", 1);
        winsim::machine::Prefix::reload();
        AppInstance = GetModuleHandleA(NULL);
        // The system classes and the common controls' progress class, as a program's start-up has them.
        winsim::user::register_control_classes();
        InitCommonControls();
        // The welcome page names its own window class: the dialog class under another name.
        WNDCLASSEXA installDialog = {};
        installDialog.cbSize = sizeof installDialog;
        ASSERT_TRUE(GetClassInfoExA(NULL, WC_DIALOG, &installDialog));
        installDialog.cbSize = sizeof installDialog;
        installDialog.lpfnWndProc = DefDlgProcA;
        installDialog.cbWndExtra = DLGWINDOWEXTRA;
        installDialog.hInstance = GetModuleHandleA(NULL);
        installDialog.lpszClassName = "InstallDlg";
        ASSERT_NE(RegisterClassExA(&installDialog), 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(machine_); }

    static std::filesystem::path machine_;
};

std::filesystem::path PAGE_LABELS::machine_;

}  // namespace

TEST_F(PAGE_LABELS, EveryLabelHoldsItsWholeTextInThePageFont) {
    for (int page : {IDD_WELCOME, IDD_LICENSE, IDD_LOCATION, IDD_INSTALLING, IDD_GROUP, IDD_SHORTCUTS}) {
        SCOPED_TRACE("dialog " + std::to_string(page));
        overflows.clear();
        labels_measured = 0;
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(page), NULL, MeasuringPageProc, page);
        ASSERT_EQ(result, IDOK) << "error " << GetLastError();
        for (const Overflow& label : overflows)
            ADD_FAILURE() << "\"" << label.text << "\" needs " << label.needed.cx << " x " << label.needed.cy
                          << " pixels, has " << label.room.right << " x " << label.room.bottom;
        if (page == IDD_INSTALLING) {
            EXPECT_EQ(labels_measured, 6);  // "Extracting:", the four captions of the counters and the footer
        }
        if (page == IDD_SHORTCUTS) {
            EXPECT_EQ(labels_measured, 1 + Manifest.ShortcutCount);  // its caption and every shortcut's name
        }
    }
    // The build refuses a line wider than these rooms; they must be the pages' own.
    EXPECT_EQ(footer_room, pack::FOOTER_LINE_ROOM);
    EXPECT_EQ(name_text_room, pack::WELCOME_LINE_ROOM);
    // The welcome page's caption, whose text keeps 2 pixels from either end of its bar, has
    // more room than the step list's heading, against which the build measures the name.
    EXPECT_GE(welcome_width - 2 * 2, pack::STEP_HEADING_ROOM);
}

// The widths of every character alone, then of all of them in one line, in the page font.
std::vector<int> page_font_widths;

INT_PTR CALLBACK FontMeasuringPageProc(HWND page, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    HWND footer = GetDlgItem(page, IDC_FOOTER);
    HDC dc = GetDC(footer);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(footer, WM_GETFONT, 0, 0));
    std::string every;
    SIZE size;
    for (int c = 0x20; c < 0x100; ++c) {
        every.push_back(static_cast<char>(c));
        GetTextExtentPoint32A(dc, &every.back(), 1, &size);
        page_font_widths.push_back(size.cx);
    }
    GetTextExtentPoint32A(dc, every.c_str(), int(every.size()), &size);
    page_font_widths.push_back(size.cx);
    SelectObject(dc, old);
    ReleaseDC(footer, dc);
    EndDialog(page, IDOK);
    return TRUE;
}

// The build measures the lines the pages show with its own table of the page font; it must
// give what the pages' own font gives, letter by letter and for a whole line.
TEST_F(PAGE_LABELS, TheBuildMeasuresLinesAsThePageFontDrawsThem) {
    ASSERT_EQ(DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_INSTALLING), NULL, FontMeasuringPageProc, 0),
              IDOK);
    ASSERT_EQ(page_font_widths.size(), 0xE0u + 1);
    std::string every;
    for (int c = 0x20; c < 0x100; ++c) {
        const std::string letter(1, static_cast<char>(c));
        EXPECT_EQ(pack::page_text_width(letter), page_font_widths[c - 0x20]) << "character 0x" << std::hex << c;
        every += letter;
    }
    EXPECT_EQ(pack::page_text_width(every), page_font_widths.back());
}

// The build measures the installer's name in the stock system font, in which the backdrop
// heads its list of steps, with a table that must give what winsim draws; and no letter of
// the caption bars' font is wider, so that a name the heading holds fits the welcome caption.
TEST_F(PAGE_LABELS, TheBuildMeasuresTheInstallersNameAsItsFontsDrawIt) {
    HDC dc = GetDC(NULL);
    auto width_in = [&](HFONT font, const std::string& text) {
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size;
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, old);
        return int(size.cx);
    };
    const HFONT system = (HFONT)GetStockObject(SYSTEM_FONT);
    const HFONT caption = winsim::gdi::classic::caption_font();
    std::string every;
    for (int c = 0x20; c < 0x100; ++c) {
        const std::string letter(1, static_cast<char>(c));
        EXPECT_EQ(pack::system_text_width(letter), width_in(system, letter)) << "character 0x" << std::hex << c;
        EXPECT_LE(width_in(caption, letter), width_in(system, letter)) << "character 0x" << std::hex << c;
        every += letter;
    }
    EXPECT_EQ(pack::system_text_width(every), width_in(system, every));
    EXPECT_LE(width_in(caption, every), width_in(system, every));
    ReleaseDC(NULL, dc);
}

// What the licence box does with a text: whether it has anything to scroll sideways, which
// the move of its horizontal scroll bar to the far end tells (the box notifies a scroll).
std::string license_box_text;
bool license_box_scrolled;

INT_PTR CALLBACK LicenseBoxProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_LICENSE_TEXT && HIWORD(wParam) == EN_HSCROLL)
        license_box_scrolled = true;
    if (message != WM_INITDIALOG) return FALSE;
    SetDlgItemTextA(page, IDC_LICENSE_TEXT, license_box_text.c_str());
    SendDlgItemMessageA(page, IDC_LICENSE_TEXT, WM_HSCROLL, SB_BOTTOM, 0);
    EndDialog(page, IDOK);
    return TRUE;
}

// The build wraps the licence's lines to the room it takes for the licence page's text box;
// the box must hold such a line without scrolling sideways, and scroll for a wider one.
TEST_F(PAGE_LABELS, TheLicenceBoxHoldsTheLinesTheBuildWrapsTo) {
    std::string paragraph;
    for (int i = 0; i < 120; ++i) paragraph += "Licensed terms and conditions apply " + std::to_string(i) + ". ";
    std::string wrapped;
    for (const std::string& line : pack::wrap_page_line(paragraph, pack::LICENSE_LINE_ROOM)) wrapped += line + "\r\n";
    // A line exactly as wide as the room: wide letters (10 pixels), then spaces (3) and "i"s (2).
    std::string at_room(pack::LICENSE_LINE_ROOM / 10 - 2, 'W');
    for (int rest = pack::LICENSE_LINE_ROOM - pack::page_text_width(at_room); rest > 0; rest -= rest % 2 ? 3 : 2)
        at_room += rest % 2 ? " " : "i";
    ASSERT_EQ(pack::page_text_width(at_room), pack::LICENSE_LINE_ROOM);
    const struct {
        const char* what;
        std::string text;
        bool scrolls;
    } cases[] = {
        {"a paragraph the build wrapped", wrapped, false},
        {"a line as wide as the room", "First line\r\n" + at_room + "\r\nLast line", false},
        {"a line a narrow letter wider", at_room + "j", true},
        {"the paragraph unwrapped", paragraph, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        license_box_text = c.text;
        license_box_scrolled = false;
        ASSERT_EQ(DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_LICENSE), NULL, LicenseBoxProc, 0), IDOK);
        EXPECT_EQ(license_box_scrolled, c.scrolls);
    }
}
