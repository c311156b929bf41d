// The uninstaller's entry point: it finds the installation through the uninstall entry,
// asks once, removes what the installation put there and says what it did.
#include <windows.h>

#include "core/file_removal.h"
#include "core/install_log.h"
#include "core/install_state.h"
#include "core/product_record.h"
#include "core/system_folders.h"
#include "registration/registry_removal.h"
#include "registration/shortcut_removal.h"
#include "uninstaller/uninstall_boxes.h"

// Exit codes: what happened, for whoever started the uninstaller.
const int EXIT_REMOVED = 0;
const int EXIT_DECLINED = 1;           // the user said No; nothing was touched
const int EXIT_NOT_INSTALLED = 2;      // no uninstall entry; nothing was touched
const int EXIT_NOT_ADMINISTRATOR = 3;  // the record may not be changed; nothing was touched
const int EXIT_FOLDER_MISSING = 4;     // the program folder was not found; the rest was removed
const int EXIT_NOT_COMPLETE = 5;       // files of the product stay; the uninstall entry too
const int EXIT_DAMAGED = 6;            // the uninstaller's own record is damaged; nothing was touched

// Files and shortcuts first, the registry last: a removal that is interrupted, or that
// leaves files of the product behind, keeps the uninstall entry (and so the uninstaller),
// so that it can be run again.
static int RemoveInstallation(void)
{
    RecordWindowsFolder();
    RecordProgramsFolder(NULL);
    BeginRemoval();
    BOOL logged = ReadInstallLog(InstallState.ProgramDir);
    if (logged) {
        RemoveLoggedInstallation();
    } else {
        RemoveNamedFiles();
        RemoveShortcuts();
    }
    FinishProgramFolder(!logged);
    if (Removal.Failed > 0 || Removal.ProgramFolder == PROGRAM_FOLDER_LEFT_ALONE) {
        ShowNotRemoved();
        return EXIT_NOT_COMPLETE;
    }
    DeleteInstallLog();
    ScheduleOwnRemoval();
    UnregisterProduct();
    ShowRemoved();
    return Removal.ProgramFolder == PROGRAM_FOLDER_MISSING ? EXIT_FOLDER_MISSING : EXIT_REMOVED;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    (void)instance;
    (void)previousInstance;
    (void)commandLine;
    (void)showCommand;
    StartInstallState();
    // What to remove comes from the record: a damaged one must not choose the files.
    if (!LoadProductRecord()) {
        ShowDamaged();
        return EXIT_DAMAGED;
    }
    int found = LookupInstallation();
    if (found == INSTALLATION_MISSING) {
        ShowNotInstalled();
        return EXIT_NOT_INSTALLED;
    }
    if (found == INSTALLATION_LOCKED) {
        ShowAdministratorNeeded();
        return EXIT_NOT_ADMINISTRATOR;
    }
    if (!ConfirmRemoval()) {
        return EXIT_DECLINED;
    }
    return RemoveInstallation();
}
