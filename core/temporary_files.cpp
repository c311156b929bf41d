// The files a payload is decoded into beside its destination until it is whole, and the
// removal of those that a failed or killed run left behind.
#include <string.h>

#include "core/file_install.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"

// Added to the destination's name: "Sweeplux.exe.partial" beside "Sweeplux.exe". Named after
// its file, so that a later run finds exactly the ones it may remove.
static const char TEMPORARY_SUFFIX[] = ".partial";
const int TEMPORARY_SUFFIX_LENGTH = sizeof(TEMPORARY_SUFFIX) - 1;

LPCSTR EntryFolder(int index)
{
    return (Manifest.Entries[index].Flags & ENTRY_TO_WINDOWS_DIR) != 0 ? InstallState.WindowsDir
                                                                       : InstallState.ProgramDir;
}

BOOL MakeTemporaryPath(LPSTR output, LPCSTR destination)
{
    size_t length = strlen(destination);
    if (length + TEMPORARY_SUFFIX_LENGTH >= (size_t)INSTALL_PATH_SIZE) {
        return FALSE;
    }
    memcpy(output, destination, length);
    memcpy(output + length, TEMPORARY_SUFFIX, sizeof(TEMPORARY_SUFFIX));
    return TRUE;
}

BOOL IsTemporaryOf(LPCSTR name, LPCSTR fileName)
{
    char temporary[ENTRY_FILE_NAME_SIZE + TEMPORARY_SUFFIX_LENGTH];
    strcpy(temporary, fileName);
    strcat(temporary, TEMPORARY_SUFFIX);
    return SameLettersIgnoringCase(name, temporary);
}

// Removes from the folder the temporary files of the entries that are written into it,
// found in one listing.
static void RemoveLeftoversIn(LPCSTR folder, DWORD windowsFlag)
{
    char pattern[INSTALL_PATH_SIZE];
    if (!JoinedPathFits(folder, "*.partial")) {
        return;
    }
    JoinPath(pattern, folder, "*.partial", 0);
    WIN32_FIND_DATAA found;
    HANDLE listing = FindFirstFileA(pattern, &found);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !JoinedPathFits(folder, found.cFileName)) {
            continue;
        }
        for (int i = 0; i < Manifest.FileCount; i++) {
            const ManifestEntry* entry = &Manifest.Entries[i];
            if ((entry->Flags & ENTRY_TO_WINDOWS_DIR) == windowsFlag && IsTemporaryOf(found.cFileName, entry->FileName)) {
                char temporary[INSTALL_PATH_SIZE];
                JoinPath(temporary, folder, found.cFileName, 0);
                SetFileAttributesA(temporary, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(temporary);
                break;
            }
        }
    } while (FindNextFileA(listing, &found));
    FindClose(listing);
}

void RemoveLeftoverTemporaries(void)
{
    RemoveLeftoversIn(InstallState.ProgramDir, 0);
    RemoveLeftoversIn(InstallState.WindowsDir, ENTRY_TO_WINDOWS_DIR);
}
