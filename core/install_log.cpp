// The installation log read back and checked: where it lies, its format, its records, and
// whether a file is still as the log says it was installed.
//
// The format, little-endian: "TWLG", the version (16 bits), the program folder (16-bit
// length, then its characters), the records, a zero byte, and the CRC-32 of every byte
// before that CRC. A record: its kind, its base folder, its path (16-bit length, then the
// characters, no terminator), the size and the CRC (32 bits each; 0 for a folder).
#include "core/install_log.h"

#include <string.h>

#include "core/crc32.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"

static const char LOG_EXTENSION[] = ".log";
static const char LOG_TEMPORARY_SUFFIX[] = ".partial";  // a name no entry may take
const DWORD LOG_HEADER_SIZE = 8;  // magic, version, folder length
const DWORD LOG_RECORD_FIXED_SIZE = 12;  // kind, base, path length, size, CRC
const DWORD LOG_TRAILER_SIZE = 5;  // end mark, CRC
// A log that large is no log of ours: 32,767 entries and their shortcuts of 259 characters
// take less than 18 MB.
const DWORD LOG_SIZE_LIMIT = 64 * 1024 * 1024;
const BYTE DROPPED_RECORD = 0x80;  // set on a record's kind in memory when it is dealt with

// The log that was read: all its bytes, checked.
static BYTE* LogBytes;
static DWORD LogSize;
static DWORD FirstRecordOffset;
static DWORD SearchStart;  // where FindLoggedFile found its last record: logs keep entry order

static DWORD ReadLogNumber32(const BYTE* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

static WORD ReadLogNumber16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

BOOL MakeLogPath(LPSTR path, BOOL temporary)
{
    if (Manifest.FileCount <= 0 || (Manifest.Entries[0].Flags & ENTRY_TO_WINDOWS_DIR) == 0 ||
        !IsDriveLetterPath(InstallState.WindowsDir) ||
        !JoinedPathFits(InstallState.WindowsDir, Manifest.Entries[0].FileName)) {
        return FALSE;
    }
    JoinPath(path, InstallState.WindowsDir, Manifest.Entries[0].FileName, 0);
    LPSTR end = path + strlen(path);
    LPSTR extension = (LPSTR)FindExtension(path);
    if (extension != NULL && strchr(extension, '\\') == NULL) {
        end = extension;
    }
    size_t room = (size_t)INSTALL_PATH_SIZE - (size_t)(end - path);
    if (sizeof(LOG_EXTENSION) + sizeof(LOG_TEMPORARY_SUFFIX) > room) {
        return FALSE;
    }
    strcpy(end, LOG_EXTENSION);
    if (temporary) {
        strcat(end, LOG_TEMPORARY_SUFFIX);
    }
    return TRUE;
}

// Copies a counted text of the log into a terminated one; false when it is empty, too long
// or holds a NUL.
static BOOL CopyLoggedText(LPSTR output, const BYTE* text, WORD length)
{
    if (length == 0 || length >= INSTALL_PATH_SIZE || memchr(text, '\0', length) != NULL) {
        return FALSE;
    }
    memcpy(output, text, length);
    output[length] = '\0';
    return TRUE;
}

// Reads the record at the offset into `record`; false when it runs past the records or
// breaks the format.
static BOOL ParseRecord(DWORD offset, LogRecord* record)
{
    DWORD recordsEnd = LogSize - LOG_TRAILER_SIZE;
    if (offset + LOG_RECORD_FIXED_SIZE > recordsEnd) {
        return FALSE;
    }
    const BYTE* p = LogBytes + offset;
    WORD length = ReadLogNumber16(p + 2);
    if (length > recordsEnd - offset - LOG_RECORD_FIXED_SIZE) {
        return FALSE;
    }
    record->Kind = (BYTE)(p[0] & ~DROPPED_RECORD);
    record->Base = p[1];
    record->Offset = offset;
    record->Size = ReadLogNumber32(p + 4 + length);
    record->Crc = ReadLogNumber32(p + 8 + length);
    if (!CopyLoggedText(record->Path, p + 4, length)) {
        return FALSE;
    }
    if (record->Kind == LOGGED_FOLDER) {
        return IsDriveLetterPath(record->Path) && IsPlainRelativePath(record->Path + 3);
    }
    return record->Kind >= LOGGED_FILE && record->Kind <= LOGGED_TEMPORARY && record->Base <= IN_PROGRAMS_DIR &&
           IsPlainRelativePath(record->Path);
}

static DWORD RecordLength(const LogRecord* record)
{
    return LOG_RECORD_FIXED_SIZE + (DWORD)strlen(record->Path);
}

// True when the bytes read are a whole log of this version for programDir.
static BOOL CheckLog(LPCSTR programDir)
{
    if (LogSize < LOG_HEADER_SIZE + LOG_TRAILER_SIZE || memcmp(LogBytes, LOG_MAGIC, 4) != 0 ||
        ReadLogNumber16(LogBytes + 4) != LOG_VERSION ||
        Crc32(0, LogBytes, LogSize - 4) != ReadLogNumber32(LogBytes + LogSize - 4) ||
        LogBytes[LogSize - LOG_TRAILER_SIZE] != 0) {
        return FALSE;
    }
    WORD folderLength = ReadLogNumber16(LogBytes + 6);
    char folder[INSTALL_PATH_SIZE];
    if (folderLength > LogSize - LOG_HEADER_SIZE - LOG_TRAILER_SIZE ||
        !CopyLoggedText(folder, LogBytes + LOG_HEADER_SIZE, folderLength) || !IsSameFolder(folder, programDir)) {
        return FALSE;
    }
    FirstRecordOffset = LOG_HEADER_SIZE + folderLength;
    LogRecord record;
    DWORD offset = FirstRecordOffset;
    while (offset < LogSize - LOG_TRAILER_SIZE) {
        if (!ParseRecord(offset, &record)) {
            return FALSE;
        }
        offset += RecordLength(&record);
    }
    return TRUE;
}

// Reads the whole file into LogBytes; false when it cannot be had whole.
static BOOL ReadLogBytes(HANDLE file)
{
    DWORD high = 0;
    LogSize = GetFileSize(file, &high);
    if (LogSize == INVALID_FILE_SIZE || high != 0 || LogSize > LOG_SIZE_LIMIT) {
        return FALSE;
    }
    LogBytes = (BYTE*)GlobalAlloc(GMEM_FIXED, LogSize == 0 ? 1 : LogSize);
    if (LogBytes == NULL) {
        return FALSE;
    }
    DWORD got = 0;
    while (got < LogSize) {
        DWORD read = 0;
        if (!ReadFile(file, LogBytes + got, LogSize - got, &read, NULL) || read == 0) {
            return FALSE;
        }
        got += read;
    }
    return TRUE;
}

BOOL ReadInstallLog(LPCSTR programDir)
{
    ForgetInstallLog();
    char path[INSTALL_PATH_SIZE];
    if (!MakeLogPath(path, FALSE)) {
        return FALSE;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    BOOL whole = ReadLogBytes(file);
    CloseHandle(file);
    if (!whole || !CheckLog(programDir)) {
        ForgetInstallLog();
        return FALSE;
    }
    SearchStart = FirstRecordOffset;
    return TRUE;
}

BOOL HaveInstallLog(void)
{
    return LogBytes != NULL;
}

void ForgetInstallLog(void)
{
    if (LogBytes != NULL) {
        GlobalFree(LogBytes);
    }
    LogBytes = NULL;
    LogSize = 0;
}

BOOL NextLogRecord(DWORD* cursor, LogRecord* record)
{
    if (LogBytes == NULL) {
        return FALSE;
    }
    DWORD offset = *cursor < FirstRecordOffset ? FirstRecordOffset : *cursor;
    while (offset < LogSize - LOG_TRAILER_SIZE) {
        ParseRecord(offset, record);
        offset += RecordLength(record);
        if ((LogBytes[record->Offset] & DROPPED_RECORD) == 0) {
            *cursor = offset;
            return TRUE;
        }
    }
    *cursor = offset;
    return FALSE;
}

void ReadLogRecordAt(DWORD offset, LogRecord* record)
{
    ParseRecord(offset, record);
}

void DropLogRecord(const LogRecord* record)
{
    LogBytes[record->Offset] |= DROPPED_RECORD;
}

// True when the record is the file `path` below `base`.
static BOOL IsRecordOf(const LogRecord* record, BYTE base, LPCSTR path)
{
    return (record->Kind == LOGGED_FILE || record->Kind == LOGGED_PENDING) && record->Base == base &&
           SameLettersIgnoringCase(record->Path, path);
}

BOOL FindLoggedFile(BYTE base, LPCSTR path, LogRecord* record)
{
    DWORD start = SearchStart;
    DWORD cursor = start;
    while (NextLogRecord(&cursor, record)) {
        if (IsRecordOf(record, base, path)) {
            SearchStart = cursor;
            return TRUE;
        }
    }
    cursor = 0;
    while (NextLogRecord(&cursor, record) && record->Offset < start) {
        if (IsRecordOf(record, base, path)) {
            SearchStart = cursor;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL MakeLoggedPath(LPSTR path, const LogRecord* record)
{
    LPCSTR folder = record->Base == IN_WINDOWS_DIR  ? InstallState.WindowsDir
                    : record->Base == IN_PROGRAMS_DIR ? InstallState.ProgramsDir
                                                      : InstallState.ProgramDir;
    if (!IsDriveLetterPath(folder) || !JoinedPathFits(folder, record->Path)) {
        return FALSE;
    }
    JoinPath(path, folder, record->Path, 0);
    return TRUE;
}

// The bytes read a piece at a time to check a file.
const DWORD CRC_READ_SIZE = 16384;
static BYTE CrcReadBuffer[CRC_READ_SIZE];

BOOL ReadFileCrc(LPCSTR path, DWORD* size, DWORD* crc)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    DWORD high = 0;
    DWORD expected = GetFileSize(file, &high);
    BOOL whole = expected != INVALID_FILE_SIZE && high == 0;
    DWORD total = 0;
    DWORD sum = 0;
    while (whole) {
        DWORD read = 0;
        if (!ReadFile(file, CrcReadBuffer, CRC_READ_SIZE, &read, NULL)) {
            whole = FALSE;
        } else if (read == 0) {
            break;
        } else {
            sum = Crc32(sum, CrcReadBuffer, read);
            total += read;
            whole = total <= expected;
        }
    }
    CloseHandle(file);
    *size = total;
    *crc = sum;
    return whole && total == expected;
}

BOOL IsAsLogged(LPCSTR path, const LogRecord* record)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return FALSE;
    }
    DWORD size;
    DWORD crc;
    return ReadFileCrc(path, &size, &crc) && size == record->Size && crc == record->Crc;
}
