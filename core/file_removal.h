// Taking the product's files off the disk again: exactly the files the installation wrote,
// except the user's data by the installer's own keep list, and the program folder when
// that leaves it empty.
#pragma once

#include <windows.h>

// True when the files of ProgramDir may be removed: it is a plain X:\... path that reaches
// no link on its way, the same rule the clean-out keeps.
BOOL IsProgramFolderOurs(void);

// Deletes one file the installation wrote, read-only or not; a folder or a link of that
// name is not one and stays.
void DeleteInstalledFile(LPCSTR path);

// Deletes the files of the first FileCount entries from WindowsDir and, when it is ours,
// ProgramDir. Files on the keep list, folders and links of the same names stay. Entry 0 is
// the uninstaller that is running: it is left for the system to delete when it next starts.
void RemoveProductFiles(void);

// What became of the program folder.
const int PROGRAM_FOLDER_REMOVED = 0;     // gone, or never there
const int PROGRAM_FOLDER_KEPT = 1;        // it holds other files
const int PROGRAM_FOLDER_LEFT_ALONE = 2;  // it is not ours: its files were not touched

// Removes ProgramDir when nothing is left in it.
int RemoveProgramFolder(void);
