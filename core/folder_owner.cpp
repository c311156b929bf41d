// Whose the program folder is. A folder that held the user's own files before this product
// was first installed into it stays the user's on every later installation, recorded beside
// the folder; the clean-out never empties it.
#include <string.h>

#include "core/file_install.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"

// True when the path begins with the folder's name and a backslash, compared as file names.
static BOOL IsFirstLevelOf(LPCSTR folder, LPCSTR path)
{
    while (*folder != '\0' && FoldPathCharacter((unsigned char)*folder) == FoldPathCharacter((unsigned char)*path)) {
        folder++;
        path++;
    }
    return *folder == '\0' && *path == '\\';
}

// True when the bare name is one of the product's files for the program folder, the
// temporary file of one, or a folder of its paths: what an earlier run of this installer
// may have left there.
static BOOL IsProductFileName(LPCSTR name, BOOL isFolder)
{
    for (int i = 0; i < Manifest.FileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        if ((entry->Flags & ENTRY_TO_WINDOWS_DIR) != 0) {
            continue;
        }
        if (isFolder ? IsFirstLevelOf(name, entry->FileName)
                     : SameLettersIgnoringCase(name, entry->FileName) || IsTemporaryOf(name, entry->FileName)) {
            return TRUE;
        }
    }
    return FALSE;
}

// True when the folder holds a file or folder that is not the product's. A folder that cannot
// be listed is taken as the user's: doubt never empties a folder.
static BOOL HoldsForeignEntries(LPCSTR folder)
{
    char pattern[INSTALL_PATH_SIZE];
    if (!JoinedPathFits(folder, "*.*")) {
        return TRUE;
    }
    JoinPath(pattern, folder, "*.*", 0);
    WIN32_FIND_DATAA found;
    HANDLE listing = FindFirstFileA(pattern, &found);
    if (listing == INVALID_HANDLE_VALUE) {
        return TRUE;
    }
    BOOL foreign = FALSE;
    do {
        BOOL isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        foreign = strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0 &&
                  !IsProductFileName(found.cFileName, isFolder);
    } while (!foreign && FindNextFileA(listing, &found));
    FindClose(listing);
    return foreign;
}

void DecideProgramDirOwner(void)
{
    if (IsRecordedProgramFolder(InstallState.ProgramDir)) {
        InstallState.ProgramDirBelongsToUser = InstallState.PreviousDirBelongsToUser;
    } else {
        InstallState.ProgramDirBelongsToUser =
            PathExists(InstallState.ProgramDir) && HoldsForeignEntries(InstallState.ProgramDir);
    }
}
