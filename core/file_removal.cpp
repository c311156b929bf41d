// The files and folders of the installation removed, by its log or by the record's names,
// and what the removal did counted for the last box.
#include "core/file_removal.h"

#include <string.h>

#include "core/install_log.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"

RemovalRecord Removal;

void BeginRemoval(void)
{
    memset(&Removal, 0, sizeof(Removal));
    DWORD attributes = GetFileAttributesA(InstallState.ProgramDir);
    if (!IsDriveLetterPath(InstallState.ProgramDir) || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        Removal.ProgramFolder = PROGRAM_FOLDER_MISSING;
    } else {
        Removal.ProgramFolder = MayTouchFolder(InstallState.ProgramDir) ? PROGRAM_FOLDER_KEPT : PROGRAM_FOLDER_LEFT_ALONE;
    }
}

// Counts a file of the installation that stays although it should have gone.
static void NoteFailed(LPCSTR path)
{
    if (Removal.Failed++ == 0) {
        strcpy(Removal.FirstFailed, path);
    }
}

void DeleteInstalledFile(LPCSTR path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return;
    }
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(path)) {
        NoteFailed(path);
    }
}

// True when the record is entry 0's file in the Windows folder: the uninstaller that runs.
static BOOL IsOwnFile(const LogRecord* record)
{
    return record->Base == IN_WINDOWS_DIR && SameLettersIgnoringCase(record->Path, Manifest.Entries[0].FileName);
}

// Removes one logged file when its bytes are those installed. A link is never followed: it
// stays with whatever it leads to, as does a file the user changed.
static void RemoveLoggedFile(const LogRecord* record)
{
    char path[INSTALL_PATH_SIZE];
    BOOL inProgramDir = record->Base == IN_PROGRAM_DIR;
    if ((inProgramDir && Removal.ProgramFolder != PROGRAM_FOLDER_KEPT) || IsOwnFile(record) ||
        !MakeLoggedPath(path, record)) {
        return;
    }
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    // A part that a killed run was decoding is the installation's, whatever its bytes.
    if (record->Kind == LOGGED_TEMPORARY) {
        DeleteInstalledFile(path);
        return;
    }
    DWORD size = 0;
    DWORD crc = 0;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        !ReadFileCrc(path, &size, &crc)) {
        NoteFailed(path);  // in use, or not readable: not known to be changed
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
               size != record->Size || crc != record->Crc) {
        if (!inProgramDir && Removal.KeptElsewhere++ == 0) {
            strcpy(Removal.FirstKeptElsewhere, path);
        }
    } else {
        DeleteInstalledFile(path);
    }
}

// The levels of a path: its backslashes.
static int CountLevels(LPCSTR path)
{
    int levels = 0;
    for (; *path != '\0'; path++) {
        levels += *path == '\\';
    }
    return levels;
}

// Removes each logged folder that is empty and passes the folder rules, the deepest first,
// so that a folder goes once the folders the installation made in it have gone.
static void RemoveLoggedFolders(void)
{
    int deepest = 0;
    DWORD cursor = 0;
    LogRecord record;
    while (NextLogRecord(&cursor, &record)) {
        if (record.Kind == LOGGED_FOLDER && CountLevels(record.Path) > deepest) {
            deepest = CountLevels(record.Path);
        }
    }
    for (int levels = deepest; levels > 0; levels--) {
        cursor = 0;
        while (NextLogRecord(&cursor, &record)) {
            if (record.Kind == LOGGED_FOLDER && CountLevels(record.Path) == levels && MayTouchFolder(record.Path) &&
                RemoveDirectoryA(record.Path)) {
                DropLogRecord(&record);
            }
        }
    }
}

void RemoveLoggedInstallation(void)
{
    Removal.Logged = TRUE;
    DWORD cursor = 0;
    LogRecord record;
    while (NextLogRecord(&cursor, &record)) {
        if (record.Kind != LOGGED_FOLDER) {
            RemoveLoggedFile(&record);
        }
    }
    RemoveLoggedFolders();
}

void RemoveNamedFiles(void)
{
    if (Removal.ProgramFolder != PROGRAM_FOLDER_KEPT) {
        return;
    }
    int fileCount = Manifest.FileCount > 0 ? Manifest.FileCount : 0;
    for (int i = 0; i < fileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        if ((entry->Flags & ENTRY_TO_WINDOWS_DIR) != 0 || !ShouldDeleteFile(entry->FileName) ||
            !JoinedPathFits(InstallState.ProgramDir, entry->FileName)) {
            continue;
        }
        char path[INSTALL_PATH_SIZE];
        JoinPath(path, InstallState.ProgramDir, entry->FileName, 0);
        DeleteInstalledFile(path);
        // The levels of its folder that this leaves empty, deepest first: without a log
        // nothing says which the installation made, but an empty one holds nothing of anyone's.
        for (int end = (int)strlen(path) - 1; end > (int)strlen(InstallState.ProgramDir); end--) {
            if (path[end] == '\\') {
                path[end] = '\0';
                RemoveDirectoryA(path);
            }
        }
    }
}

// The files beneath the folder, in all its levels; links count as files and are not entered.
static DWORD CountFilesIn(LPCSTR folder)
{
    char pattern[INSTALL_PATH_SIZE];
    if (!JoinedPathFits(folder, "*.*")) {
        return 0;
    }
    JoinPath(pattern, folder, "*.*", 0);
    WIN32_FIND_DATAA found;
    HANDLE listing = FindFirstFileA(pattern, &found);
    if (listing == INVALID_HANDLE_VALUE) {
        return 0;
    }
    DWORD count = 0;
    do {
        BOOL isFolder = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                        FILE_ATTRIBUTE_DIRECTORY;
        if (!isFolder) {
            count++;
        } else if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0 &&
                   JoinedPathFits(folder, found.cFileName)) {
            char inner[INSTALL_PATH_SIZE];
            JoinPath(inner, folder, found.cFileName, 0);
            count += CountFilesIn(inner);
        }
    } while (FindNextFileA(listing, &found));
    FindClose(listing);
    return count;
}

void FinishProgramFolder(BOOL removeWhenEmpty)
{
    if (Removal.ProgramFolder != PROGRAM_FOLDER_KEPT) {
        return;
    }
    if ((removeWhenEmpty && RemoveDirectoryA(InstallState.ProgramDir)) || !PathExists(InstallState.ProgramDir)) {
        Removal.ProgramFolder = PROGRAM_FOLDER_REMOVED;
        return;
    }
    Removal.FilesLeft = CountFilesIn(InstallState.ProgramDir);
}

void ScheduleOwnRemoval(void)
{
    // WindowsDir holds "." when the system named no Windows folder.
    if (Manifest.FileCount <= 0 || !IsDriveLetterPath(InstallState.WindowsDir) ||
        !JoinedPathFits(InstallState.WindowsDir, Manifest.Entries[0].FileName)) {
        return;
    }
    char path[INSTALL_PATH_SIZE];
    JoinPath(path, InstallState.WindowsDir, Manifest.Entries[0].FileName, 0);
    // A running program's file cannot be deleted; Windows deletes it at its next start.
    MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
}

void DeleteInstallLog(void)
{
    char path[INSTALL_PATH_SIZE];
    for (int temporary = 0; temporary <= 1; temporary++) {
        if (MakeLogPath(path, temporary)) {
            DeleteFileA(path);
        }
    }
}
