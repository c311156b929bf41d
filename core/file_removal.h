// Taking the product's files off the disk again. With the installation's log: each logged
// file whose bytes are still those installed, whatever its extension, and each folder the
// installation made once it is empty. Without one: the record's files in the program folder
// by name, except those on the keep list, and the program folder when that leaves it empty.
// Never anything in a folder that breaks the folder rules (MayTouchFolder).
#pragma once

#include <windows.h>

#include "core/file_install.h"

// What became of the program folder.
const int PROGRAM_FOLDER_REMOVED = 0;     // gone
const int PROGRAM_FOLDER_KEPT = 1;        // it holds other files, or was there before
const int PROGRAM_FOLDER_LEFT_ALONE = 2;  // it breaks the folder rules: its files were not touched
const int PROGRAM_FOLDER_MISSING = 3;     // it was not there to begin with

// What the removal did, for the uninstaller's last box and its exit code.
struct RemovalRecord {
    BOOL Logged;           // the removal went by the installation's log
    int ProgramFolder;     // PROGRAM_FOLDER_
    DWORD FilesLeft;       // files the kept program folder still holds, in all its levels
    DWORD Failed;          // files of the installation that could not be removed
    char FirstFailed[INSTALL_PATH_SIZE];
    DWORD KeptElsewhere;   // logged files outside the program folder kept because they changed
    char FirstKeptElsewhere[INSTALL_PATH_SIZE];
};

extern RemovalRecord Removal;

// Decides what may be done in ProgramDir: whether it is there and passes the folder rules.
void BeginRemoval(void);

// Removes what the log read by ReadInstallLog names: files still as installed (a link, a
// folder or a file whose bytes differ stays), then the folders made that are empty, deepest
// first. Entry 0, the uninstaller that runs, is left for ScheduleOwnRemoval.
void RemoveLoggedInstallation(void);

// Without a log: deletes the files of the record's entries from ProgramDir, except those on
// the keep list; links and folders of the same names stay. Nothing is deleted from the
// Windows folder, where a file of an entry's name may be another program's.
void RemoveNamedFiles(void);

// Deletes one file the installation wrote, read-only or not; a folder or a link of that
// name is not one and stays. Counts a file that could not be deleted.
void DeleteInstalledFile(LPCSTR path);

// Without a log, removes ProgramDir when nothing is left in it; then, either way, notes
// what became of it and how many files it still holds.
void FinishProgramFolder(BOOL removeWhenEmpty);

// Entry 0 in the Windows folder is the uninstaller that is running: Windows deletes it at
// its next start.
void ScheduleOwnRemoval(void);

// Deletes the installation's log, once nothing it names is left to remove.
void DeleteInstallLog(void);
