// The files of the installation removed by name from the folders they were written into.
#include "core/file_removal.h"

#include "core/file_install.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"

BOOL IsProgramFolderOurs(void)
{
    char plain[INSTALL_PATH_SIZE];
    if (!IsDriveLetterPath(InstallState.ProgramDir) ||
        !MakePlainPath(plain, INSTALL_PATH_SIZE, InstallState.ProgramDir)) {
        return FALSE;
    }
    return !PassesThroughLink(plain);
}

void DeleteInstalledFile(LPCSTR path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return;
    }
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path);
}

void RemoveProductFiles(void)
{
    BOOL programFolderOurs = IsProgramFolderOurs();
    // WindowsDir holds "." when the system named no Windows folder: nothing is removed there.
    BOOL windowsFolderKnown = IsDriveLetterPath(InstallState.WindowsDir);
    int fileCount = Manifest.FileCount > 0 ? Manifest.FileCount : 0;
    for (int i = 0; i < fileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        BOOL toWindows = (entry->Flags & ENTRY_TO_WINDOWS_DIR) != 0;
        LPCSTR folder = toWindows ? InstallState.WindowsDir : InstallState.ProgramDir;
        if (!(toWindows ? windowsFolderKnown : programFolderOurs) || !ShouldDeleteFile(entry->FileName) ||
            !JoinedPathFits(folder, entry->FileName)) {
            continue;
        }
        char path[INSTALL_PATH_SIZE];
        JoinPath(path, folder, entry->FileName, 0);
        if (i == 0) {
            // A running program's file cannot be deleted; Windows deletes it at its next start.
            MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
        } else {
            DeleteInstalledFile(path);
        }
    }
}

int RemoveProgramFolder(void)
{
    if (!IsProgramFolderOurs()) {
        return PROGRAM_FOLDER_LEFT_ALONE;
    }
    if (!PathExists(InstallState.ProgramDir) || RemoveDirectoryA(InstallState.ProgramDir)) {
        return PROGRAM_FOLDER_REMOVED;
    }
    return PROGRAM_FOLDER_KEPT;
}
