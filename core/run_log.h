// The log this run writes: what the earlier log said, brought up to date with what this
// run wrote, kept and made. It is written whole under a temporary name and then put in the
// log's place in one step, so that a run that is killed leaves the earlier log or one of
// what it did, never a part of one.
#pragma once

#include <windows.h>

#include "core/install_log.h"

// Reads the earlier log of an installation into ProgramDir, removes the temporary files its
// pending writes may have left, and pairs each entry with its record there. False when the
// memory for the run's records cannot be had.
BOOL BeginRunLog(void);

// The earlier log's record of entry i's file; false when it had none.
BOOL FindPreviousRecord(int index, LogRecord* record);

// What became of entry i: it is about to be written into `destination` (what the file held
// before is kept from the earlier record, a temporary name beside it that no file has is
// chosen, and the levels of its folder that are not there yet are noted as about to be
// made), it was written with these bytes, or it was kept as it is, these bytes being those
// it was installed with.
void NoteEntryPending(int index, LPCSTR destination);
void NoteEntryWritten(int index, DWORD crc);
void NoteEntryKept(int index, DWORD size, DWORD crc);

// Shortcut i's link file (GroupName\ShortcutName.lnk in the Programs folder) was made with
// these bytes; the earlier log's record of the same link is replaced.
void NoteShortcut(int index, DWORD size, DWORD crc);

// True when entry i is to be written: NoteEntryPending was its last note.
BOOL IsEntryPending(int index);

// Makes the levels of entry i's folder below its destination, from the top, that
// NoteEntryPending noted and no earlier entry has made.
void MakeEntryFolders(int index, LPCSTR destination);

// The temporary file NoteEntryPending chose for entry i beside its destination.
BOOL MakeEntryTemporaryPath(LPSTR output, int index, LPCSTR destination);

// A folder this run is about to make; only a folder that does not exist yet is noted.
void NoteMadeFolder(LPCSTR folder);

// Each level of an absolute path X:\... that does not exist yet, from the top.
void NoteMadeFolderChain(LPCSTR path);

// Writes the log and puts it in place; false when it could not be.
BOOL WriteRunLog(void);
