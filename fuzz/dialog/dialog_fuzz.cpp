// Any bytes as the program's dialog template resource, run the way the installer runs its
// pages: DialogBoxParamA reads the template, creates the dialog and its controls, shows and
// paints it, and the dialog ends itself from a timer once the modal loop runs. A template that
// cannot be read fails with -1; one that can is a dialog that shows, or fails cleanly.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "require.h"
#include "scratch_machine.h"
#include "user/dialog_template.h"

namespace {

using fuzz_support::require;

constexpr WORD kDialogType = 5;  // RT_DIALOG
constexpr WORD kTemplate = 1;
constexpr INT_PTR kEnded = 2;
constexpr UINT_PTR kEndTimer = 1;

INT_PTR CALLBACK end_when_running(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: SetTimer(dialog, kEndTimer, 10, nullptr); return TRUE;
        case WM_TIMER:
            KillTimer(dialog, kEndTimer);
            EndDialog(dialog, kEnded);
            return TRUE;
        default: return FALSE;
    }
}

// The installer's own dialog class, which its templates name: the system's, renamed.
void register_installer_dialog_class() {
    WNDCLASSEXA dialog_class{};
    dialog_class.cbSize = sizeof dialog_class;
    require(GetClassInfoExA(nullptr, WC_DIALOG, &dialog_class));
    dialog_class.lpszClassName = "InstallDlg";
    require(RegisterClassExA(&dialog_class) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::prepare_scratch_machine();
    register_installer_dialog_class();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::use_resources({{kDialogType, kTemplate, {data, data + size}}});
    const bool readable = winsim::user::parse_dialog_template(data, size).has_value();
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTemplate), nullptr, end_when_running, 0);
    if (!readable) require(result == -1);
    require(result == kEnded || result == -1);
    require(!IsWindow(GetActiveWindow()));
    return 0;
}
