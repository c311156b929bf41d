// Enter on the program group page when the platform answers it with IDOK, as Wine does for
// the Continue button the page opens with the focus on: the page presses the focused button,
// and in the group field Enter still does nothing. The page runs in-process with the
// program's own pages, record and resources.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/install_state.h"
#include "machine/prefix.h"
#include "resources/resource.h"
#include "user/controls/control_classes.h"
#include "wizard/pages.h"
#include "wizard/wizard_main.h"

namespace fs = std::filesystem;

namespace {

const UINT INTO_FIELD = WM_APP;      // posted first: the focus goes into the group field
const UINT CHECK_PAGE = WM_APP + 1;  // posted after the IDOK: is the page still there?
const INT_PTR STILL_THERE = 99;      // what the page then ends with
bool FocusOnGroupField;              // the focus is put there before the IDOK

// The group page's own procedure, with IDOK posted once the dialog manager has given the
// focus (to Continue, the first tab stop), as Wine answers Enter there.
INT_PTR CALLBACK GroupPageSendingIdok(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == INTO_FIELD) {
        SetFocus(GetDlgItem(page, IDC_GROUP_BOX));
        return TRUE;
    }
    if (message == CHECK_PAGE) {
        // A confirmed group has Continue disabled while its shortcuts are made: the page ends
        // itself then.
        if (IsWindowEnabled(GetDlgItem(page, IDC_GROUP_CONTINUE))) EndDialog(page, STILL_THERE);
        return TRUE;
    }
    INT_PTR answer = GroupPageProc(page, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        if (FocusOnGroupField) PostMessageA(page, INTO_FIELD, 0, 0);
        PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        PostMessageA(page, CHECK_PAGE, 0, 0);
    }
    return answer;
}

}  // namespace

TEST(GroupPageEnter, IdokPressesTheFocusedContinueAndNothingInTheGroupField) {
    fs::path machine = fs::temp_directory_path() / ("tarrowin-group-enter-" + std::to_string(getpid()));
    fs::remove_all(machine);
    setenv("WINSIM_PREFIX", machine.c_str(), 1);
    setenv("WINSIM_DISPLAY", "headless", 1);
    winsim::machine::Prefix::reload();
    AppInstance = GetModuleHandleA(NULL);
    ScreenWidth = 1024;
    ScreenHeight = 768;
    winsim::user::register_control_classes();
    InitCommonControls();
    strcpy(InstallState.ProgramDir, "C:\\Orvane Tinkerware\\Sweeplux");
    strcpy(InstallState.WindowsDir, "C:\\Windows");
    strcpy(InstallState.ProgramsDir, "C:\\Documents and Settings\\Owner\\Start Menu\\Programs");
    const fs::path group = machine / "drives/c/Documents and Settings/Owner/Start Menu/Programs/Sweeplux";

    // In the group field: the page stays, and nothing is made.
    FocusOnGroupField = true;
    EXPECT_EQ(DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GROUP), NULL, GroupPageSendingIdok, 0), STILL_THERE);
    EXPECT_FALSE(fs::exists(group));

    // On Continue: the group is confirmed, the shortcuts are made and the page ends with IDOK.
    FocusOnGroupField = false;
    EXPECT_EQ(DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GROUP), NULL, GroupPageSendingIdok, 0), IDOK);
    EXPECT_TRUE(fs::exists(group / "Sweeplux.lnk"));
    EXPECT_STREQ(InstallState.GroupName, "Sweeplux");
    fs::remove_all(machine);
}
