// The installation log: every file an installation wrote or kept, with its size and CRC-32
// as installed, and every folder it made. It lies beside the uninstaller in the Windows
// folder, so that a later run and the uninstaller take away only what the installation put
// there, and only while its bytes are still the ones installed.
#pragma once

#include <windows.h>

#include "core/file_install.h"

// The first bytes of a log, and the version of its format that this program writes and reads.
static const char LOG_MAGIC[] = "TWLG";
const WORD LOG_VERSION = 1;

// What a record tells.
const BYTE LOGGED_FILE = 1;     // a file as installed: its size and CRC
const BYTE LOGGED_PENDING = 2;  // a file a run was about to write: the size and CRC of what
                                // the file held before, or LOGGED_SIZE_UNKNOWN
const BYTE LOGGED_FOLDER = 3;   // a folder the installation made, its whole path
const BYTE LOGGED_TEMPORARY = 4;  // a temporary file a run was about to decode a pending file into

// The folder a logged file's path is relative to.
const BYTE IN_PROGRAM_DIR = 0;
const BYTE IN_WINDOWS_DIR = 1;
const BYTE IN_PROGRAMS_DIR = 2;  // the Start Menu's Programs folder: the shortcuts

// The size of a pending file whose earlier bytes nobody knows: no file matches it.
const DWORD LOGGED_SIZE_UNKNOWN = 0xFFFFFFFF;

struct LogRecord {
    BYTE Kind;                     // LOGGED_
    BYTE Base;                     // IN_, for files
    DWORD Size;                    // bytes, for files
    DWORD Crc;                     // CRC-32 of those bytes, for files
    char Path[INSTALL_PATH_SIZE];  // below Base for files, whole for folders
    DWORD Offset;                  // where the record starts in the log that was read
};

// The log's path: entry 0's file name (the uninstaller's) with ".log" for its extension, in
// WindowsDir; with `temporary`, the name the next log is written under first. False when
// there is no entry 0 in the Windows folder or the path would not fit.
BOOL MakeLogPath(LPSTR path, BOOL temporary);

// Reads the log and keeps it when it is whole and describes an installation into
// programDir: its checksum, format and version hold, and every path in it is one the
// installation could have written. False, keeping nothing, otherwise.
BOOL ReadInstallLog(LPCSTR programDir);

// True while a log read by ReadInstallLog is kept.
BOOL HaveInstallLog(void);

// Lets the log that was read go.
void ForgetInstallLog(void);

// The next record after the cursor (0 to start), passing over those dropped; false at the end.
BOOL NextLogRecord(DWORD* cursor, LogRecord* record);

// The record at the offset a record read earlier had, dropped or not.
void ReadLogRecordAt(DWORD offset, LogRecord* record);

// Marks the record so that NextLogRecord passes over it: its file was dealt with.
void DropLogRecord(const LogRecord* record);

// The file record of the file `path` below `base`, compared without regard to case.
BOOL FindLoggedFile(BYTE base, LPCSTR path, LogRecord* record);

// The whole path of a file record in InstallState's folders; false when it would not fit
// or its folder is not known.
BOOL MakeLoggedPath(LPSTR path, const LogRecord* record);

// The size and CRC-32 of the file's bytes; false when it cannot be read whole.
BOOL ReadFileCrc(LPCSTR path, DWORD* size, DWORD* crc);

// True when the path names a plain file (no folder, no link) whose bytes are the ones the
// record logged.
BOOL IsAsLogged(LPCSTR path, const LogRecord* record);

