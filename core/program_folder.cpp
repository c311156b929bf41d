// The program folder before the files arrive: the chain of folders created, or an earlier
// installation emptied out of it, and only that.
#include <string.h>

#include <shlobj.h>

#include "core/file_install.h"
#include "core/install_state.h"
#include "core/path_helpers.h"

// Extensions of files the clean-out leaves alone, compared without regard to case.
static LPCSTR const KeepExtensions[] = {".KEY", ".DAT", ".CIA", ".CPI"};
const int KEEP_EXTENSION_COUNT = sizeof(KeepExtensions) / sizeof(KeepExtensions[0]);

// MakeDirectoryChain's work buffer, as large as the folder fields of InstallState.
const int CHAIN_PATH_SIZE = 256;

BOOL JoinedPathFits(LPCSTR folder, LPCSTR name)
{
    size_t folderLength = strlen(folder);
    size_t separator = (folderLength == 0 || folder[folderLength - 1] != '\\') ? 1 : 0;
    return folderLength + separator + strlen(name) < (size_t)INSTALL_PATH_SIZE;
}

unsigned char FoldPathCharacter(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return (unsigned char)(c - 0x20);
    }
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    }
    return c;
}

BOOL SameLettersIgnoringCase(LPCSTR a, LPCSTR b)
{
    for (;; a++, b++) {
        unsigned char x = FoldPathCharacter((unsigned char)*a);
        if (x != FoldPathCharacter((unsigned char)*b)) {
            return FALSE;
        }
        if (x == '\0') {
            return TRUE;
        }
    }
}

BOOL PathExists(LPCSTR path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL IsDriveLetterPath(LPCSTR path)
{
    char drive = path[0];
    BOOL letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    return letter && path[1] == ':' && path[2] == '\\' && path[3] != '\0';
}

void MakeDirectoryChain(LPCSTR path)
{
    if (!IsDriveLetterPath(path) || strlen(path) >= (size_t)CHAIN_PATH_SIZE) {
        return;
    }
    char work[CHAIN_PATH_SIZE];
    strcpy(work, path);
    int length = (int)strlen(work);
    if (work[length - 1] == '\\') {
        work[--length] = '\0';
    }
    int levels = 0;
    for (int i = length - 1; i >= 0; i--) {
        if (work[i] != '\\') {
            continue;
        }
        levels++;
        if (i > 0 && work[i - 1] == ':') {
            break;
        }
        work[i] = '\0';
    }
    if (levels < 1) {
        levels = 1;
    }
    for (int level = 0; level < levels; level++) {
        CreateDirectoryA(work, NULL);
        int end = (int)strlen(work);
        if (end < length) {
            work[end] = '\\';
        }
    }
}

// True when the plain path folder names inner or a folder above it, without regard to
// case or to a trailing backslash on either.
static BOOL IsAtOrAbove(LPCSTR folder, LPCSTR inner)
{
    int i = 0;
    while (folder[i] != '\0' &&
           FoldPathCharacter((unsigned char)folder[i]) == FoldPathCharacter((unsigned char)inner[i])) {
        i++;
    }
    if (folder[i] != '\0') {
        return folder[i] == '\\' && folder[i + 1] == '\0' && inner[i] == '\0';
    }
    return inner[i] == '\0' || inner[i] == '\\' || (i > 0 && folder[i - 1] == '\\');
}

// True when the plain path folder is the system folder given, or lies above it. A system
// folder that cannot be made plain counts as held, so that doubt never empties a folder.
static BOOL HoldsFolder(LPCSTR folder, LPCSTR systemFolder)
{
    char plain[INSTALL_PATH_SIZE];
    if (!MakePlainPath(plain, INSTALL_PATH_SIZE, systemFolder)) {
        return TRUE;
    }
    return IsAtOrAbove(folder, plain);
}

// The shell's folders of the user's and the programs' own, besides the Programs folder.
static const int SHELL_FOLDERS[] = {CSIDL_PROGRAM_FILES, CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY,
                                    CSIDL_STARTMENU,     CSIDL_STARTUP,  CSIDL_APPDATA};
const int SHELL_FOLDER_COUNT = sizeof(SHELL_FOLDERS) / sizeof(SHELL_FOLDERS[0]);

// True when the plain path folder is, or holds, one of the shell's folders. One that the
// shell does not name (it does not exist) holds nothing to guard.
static BOOL HoldsShellFolders(LPCSTR folder)
{
    BOOL holds = FALSE;
    for (int i = 0; i < SHELL_FOLDER_COUNT && !holds; i++) {
        LPITEMIDLIST list;
        char shellFolder[MAX_PATH];
        if (FAILED(SHGetSpecialFolderLocation(NULL, SHELL_FOLDERS[i], &list))) {
            continue;
        }
        holds = SHGetPathFromIDListA(list, shellFolder) && HoldsFolder(folder, shellFolder);
        CoTaskMemFree(list);
    }
    return holds;
}

// True when the plain path folder is, or holds, the Windows folder, the system folder, the
// Start Menu's Programs folder or another of the shell's folders.
static BOOL HoldsSystemFolders(LPCSTR folder)
{
    char systemFolder[INSTALL_PATH_SIZE];
    UINT length = GetWindowsDirectoryA(systemFolder, INSTALL_PATH_SIZE);
    if (length == 0 || length >= (UINT)INSTALL_PATH_SIZE || HoldsFolder(folder, systemFolder)) {
        return TRUE;
    }
    length = GetSystemDirectoryA(systemFolder, INSTALL_PATH_SIZE);
    if (length == 0 || length >= (UINT)INSTALL_PATH_SIZE || HoldsFolder(folder, systemFolder)) {
        return TRUE;
    }
    // ProgramsDir holds "." until the installing page has found the folder.
    if (IsDriveLetterPath(InstallState.ProgramsDir) && HoldsFolder(folder, InstallState.ProgramsDir)) {
        return TRUE;
    }
    return HoldsShellFolders(folder);
}

BOOL PassesThroughLink(LPCSTR folder)
{
    char level[INSTALL_PATH_SIZE];
    strcpy(level, folder);
    for (int i = 3;; i++) {
        char c = level[i];
        if (c != '\\' && c != '\0') {
            continue;
        }
        level[i] = '\0';
        DWORD attributes = GetFileAttributesA(level);
        level[i] = c;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return TRUE;
        }
        if (c == '\0') {
            return FALSE;
        }
    }
}

BOOL IsSameFolder(LPCSTR a, LPCSTR b)
{
    char plainA[INSTALL_PATH_SIZE];
    char plainB[INSTALL_PATH_SIZE];
    return a[0] != '\0' && b[0] != '\0' && MakePlainPath(plainA, INSTALL_PATH_SIZE, a) &&
           MakePlainPath(plainB, INSTALL_PATH_SIZE, b) && IsAtOrAbove(plainA, plainB) && IsAtOrAbove(plainB, plainA);
}

BOOL IsRecordedProgramFolder(LPCSTR folder)
{
    return IsSameFolder(folder, InstallState.PreviousProgramDir);
}

BOOL MayTouchFolder(LPCSTR folder)
{
    char plain[INSTALL_PATH_SIZE];
    return IsDriveLetterPath(folder) && MakePlainPath(plain, INSTALL_PATH_SIZE, folder) && IsDriveLetterPath(plain) &&
           !HoldsSystemFolders(plain) && !PassesThroughLink(plain);
}

BOOL ShouldCleanOutFolder(LPCSTR folder)
{
    return IsRecordedProgramFolder(folder) && !InstallState.PreviousDirBelongsToUser && MayTouchFolder(folder);
}

BOOL ShouldDeleteFile(LPCSTR name)
{
    LPCSTR extension = FindExtension(name);
    if (extension == NULL) {
        return TRUE;
    }
    for (int i = 0; i < KEEP_EXTENSION_COUNT; i++) {
        if (SameLettersIgnoringCase(extension, KeepExtensions[i])) {
            return FALSE;
        }
    }
    return TRUE;
}

// One entry of a listing: emptied when a folder, deleted when a file not on the keep list.
// Links are passed over, so that nothing outside the folder's own tree is reached.
static void CleanOutEntry(LPCSTR folder, const WIN32_FIND_DATAA* found)
{
    BOOL isFolder = (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder && found->cFileName[0] == '.') {
        return;
    }
    if ((found->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return;
    }
    if (!JoinedPathFits(folder, found->cFileName)) {
        return;
    }
    char path[INSTALL_PATH_SIZE];
    JoinPath(path, folder, found->cFileName, 0);
    if (isFolder) {
        CleanOutFolder(path);
    } else if (ShouldDeleteFile(found->cFileName)) {
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path);
    }
}

BOOL CleanOutFolder(LPCSTR folder)
{
    if (!JoinedPathFits(folder, "*.*")) {
        return FALSE;
    }
    char pattern[INSTALL_PATH_SIZE];
    JoinPath(pattern, folder, "*.*", 0);
    WIN32_FIND_DATAA found;
    HANDLE listing = FindFirstFileA(pattern, &found);
    if (listing == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    do {
        CleanOutEntry(folder, &found);
    } while (FindNextFileA(listing, &found));
    FindClose(listing);
    return TRUE;
}

