// The shortcuts of the installation removed by name from its group.
#include "registration/shortcut_removal.h"

#include <string.h>

#include "core/file_install.h"
#include "core/file_removal.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"
#include "registration/shortcuts.h"

void RemoveShortcuts(void)
{
    if (!IsDriveLetterPath(InstallState.ProgramsDir) || !IsPlainRelativePath(InstallState.GroupName)) {
        return;
    }
    char groupFolder[GROUP_PATH_SIZE];
    JoinPath(groupFolder, InstallState.ProgramsDir, InstallState.GroupName, 0);
    if (strlen(groupFolder) >= (size_t)INSTALL_PATH_SIZE || PassesThroughLink(groupFolder)) {
        return;
    }
    for (SHORT i = 0; i < Manifest.ShortcutCount; i++) {
        char linkFile[LINK_PATH_SIZE];
        MakeLinkPath(linkFile, InstallState.ProgramsDir, InstallState.GroupName, Manifest.Entries[i].ShortcutName);
        DeleteInstalledFile(linkFile);
    }
    if (MayTouchFolder(groupFolder)) {
        RemoveDirectoryA(groupFolder);
    }
}
