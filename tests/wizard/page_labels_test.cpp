// Every one-line label of every page fits its rectangle in the page's font, so that no label
// wraps and loses its second line under the font winsim draws "MS Sans Serif" with.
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

#include "machine/prefix.h"
#include "user/controls/control_classes.h"
#include "resource.h"

namespace {

struct TooNarrow {
    std::string text;
    int needed;
    int room;
};
std::vector<TooNarrow> too_narrow;
int labels_measured = 0;

// A label meant for one line: a left, centred or right text label without a line break,
// less than two lines high.
bool IsOneLineLabel(HWND control, const char* text, int lineHeight) {
    char className[32];
    GetClassNameA(control, className, sizeof className);
    LONG style = GetWindowLongA(control, GWL_STYLE);
    LONG kind = style & SS_TYPEMASK;
    RECT client;
    GetClientRect(control, &client);
    return strcasecmp(className, "Static") == 0 && (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) &&
           text[0] != 0 && std::string(text).find_first_of("\r\n") == std::string::npos &&
           client.bottom - client.top < 2 * lineHeight;
}

void MeasureLabels(HWND page) {
    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        char text[256];
        GetWindowTextA(control, text, sizeof text);
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(control, WM_GETFONT, 0, 0));
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        if (IsOneLineLabel(control, text, metrics.tmHeight)) {
            SIZE size;
            GetTextExtentPoint32A(dc, text, int(strlen(text)), &size);
            RECT client;
            GetClientRect(control, &client);
            labels_measured++;
            if (size.cx > client.right) too_narrow.push_back({text, int(size.cx), int(client.right)});
        }
        SelectObject(dc, old);
        ReleaseDC(control, dc);
    }
}

INT_PTR CALLBACK MeasuringPageProc(HWND page, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    MeasureLabels(page);
    EndDialog(page, IDOK);
    return TRUE;
}

}  // namespace

TEST(PageLabels, OneLineLabelsFitTheirRectanglesInThePageFont) {
    std::filesystem::path machine =
        std::filesystem::temp_directory_path() / ("tarrowin-page-labels-" + std::to_string(getpid()));
    setenv("WINSIM_PREFIX", machine.c_str(), 1);
    setenv("WINSIM_DISPLAY", "headless", 1);
    winsim::machine::Prefix::reload();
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

    for (int page : {IDD_WELCOME, IDD_LICENSE, IDD_LOCATION, IDD_INSTALLING, IDD_GROUP, IDD_SHORTCUTS}) {
        SCOPED_TRACE("dialog " + std::to_string(page));
        too_narrow.clear();
        labels_measured = 0;
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(page), NULL, MeasuringPageProc, 0);
        ASSERT_EQ(result, IDOK) << "error " << GetLastError();
        for (const TooNarrow& label : too_narrow)
            ADD_FAILURE() << "\"" << label.text << "\" needs " << label.needed << " pixels, has " << label.room;
        if (page == IDD_INSTALLING) {
            EXPECT_EQ(labels_measured, 5);  // the five captions of the counters
        }
    }
    std::filesystem::remove_all(machine);
}
