// Putting the product's files on disk: preparing the program folder, decoding every payload
// into its destination, stamping it, and keeping the installing page's counters current.
#pragma once

#include <windows.h>

// The installing page's controls that the installation fills (400 to 405).
#include "resources/resource.h"

// Paths composed by the installation and its clean-out: at most 259 characters.
const int INSTALL_PATH_SIZE = 260;

// 1 when every entry was written or skipped; -1 after the error box when the program folder
// or an entry could not be.
int InstallFiles(HWND page);

// Counts bytes as done, moves HalfPercent and repaints the percent bar when it changes.
void AdvanceProgress(HWND page, DWORD bytes);

// Milliseconds of the pause before each of fileCount files: 500, or an equal share of four
// seconds when that is less.
DWORD PauseBeforeFile(int fileCount);

BOOL PathExists(LPCSTR path);

// A path character as file names compare it: letters of the ANSI code page without regard
// to case, as the file system matches them.
unsigned char FoldPathCharacter(unsigned char c);

// True when the two names are the same file name: letters of the ANSI code page compared
// without regard to case, as the file system matches them.
BOOL SameLettersIgnoringCase(LPCSTR a, LPCSTR b);

// The folder entry i is written into: WindowsDir or ProgramDir, by its flags.
LPCSTR EntryFolder(int index);

// The file an entry is decoded into until it is whole: the destination with ".partial"
// after it, in the same folder, or with ".N.partial" when number N is above 0 (the plain
// name being taken by a file of someone else's). Where that would not fit INSTALL_PATH_SIZE
// bytes the name is cut short before the suffix; false when not even that fits.
BOOL MakeTemporaryPath(LPSTR output, LPCSTR destination, int number);

// True when the bare name is that of the temporary file of fileName.
BOOL IsTemporaryOf(LPCSTR name, LPCSTR fileName);

// Decides before anything is written whether the program folder is the user's: the folder
// recorded as the user's by an earlier installation, or one that already holds anything but
// the product's own files. The user's folder is never emptied.
void DecideProgramDirOwner(void);

// True when JoinPath of folder and name fits a buffer of INSTALL_PATH_SIZE bytes.
BOOL JoinedPathFits(LPCSTR folder, LPCSTR name);

// Puts entry i's path in `folder` into `output`, INSTALL_PATH_SIZE bytes; false when it, or
// the temporary file it is decoded into, would not fit.
BOOL MakeEntryPath(LPSTR output, int index, LPCSTR folder);

// True when every installed entry of the program folder fits, with its temporary file, in
// the paths Windows allows below `programDir`.
BOOL ProgramFilesFit(LPCSTR programDir);

// True for X:\ followed by at least one character, the only form the location page passes.
BOOL IsDriveLetterPath(LPCSTR path);

// True when the plain path folder, or a folder above it, is a link: emptying it, or removing
// files from it, would reach files that lie elsewhere.
BOOL PassesThroughLink(LPCSTR folder);

// Creates every missing level of an absolute path X:\..., from the top down.
void MakeDirectoryChain(LPCSTR path);

// True when the two paths name the same folder, compared in their plain forms.
BOOL IsSameFolder(LPCSTR a, LPCSTR b);

// True when the folder is the one an earlier installation recorded (PreviousProgramDir),
// compared in their plain forms.
BOOL IsRecordedProgramFolder(LPCSTR folder);

// The folder rules of every removal: true for a plain X:\... folder that is no drive root,
// holds neither the Windows folder, the system folder, the Programs folder nor another of
// the shell's folders (Program Files, My Documents, Desktop, Start Menu, Startup,
// Application Data), and reaches no link on its way.
BOOL MayTouchFolder(LPCSTR folder);

// True when the clean-out without a log may empty the folder: it is the folder an earlier
// installation recorded (PreviousProgramDir), that installation recorded it as its own, not
// the user's, and it passes the folder rules (MayTouchFolder).
BOOL ShouldCleanOutFolder(LPCSTR folder);

// Deletes every file beneath the folder except those on the keep list; folders stay. The
// clean-out of a folder whose installation left no log.
BOOL CleanOutFolder(LPCSTR folder);

// The clean-out with a log: deletes the files the earlier log recorded that no entry of
// this run takes over, when their bytes are still those installed and they are not on the
// keep list; what the user changed or made stays.
void ClearPreviousFiles(void);

// True unless the name's extension is on the keep list.
BOOL ShouldDeleteFile(LPCSTR name);

// True when the entry is to be written to the destination: always-write, or the
// destination cannot be opened for reading.
BOOL ShouldWriteFile(LPCSTR destination, int index);
