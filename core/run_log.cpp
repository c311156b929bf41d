// The run's own log: one record per entry and per shortcut, the folders the run made, and
// what the earlier log said that the run did not replace, written whole and then put in place.
#include "core/run_log.h"

#include <string.h>

#include "core/crc32.h"
#include "core/file_install.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"

// What the run did with an entry's file or a shortcut's link.
struct RunRecord {
    BYTE Kind;       // LOGGED_FILE, LOGGED_PENDING, or 0: not the installation's
    DWORD Size;      // bytes
    DWORD Crc;       // CRC-32 of those bytes
    DWORD Previous;  // 1 + the offset of the earlier log's record of the same file, or 0
    int Temporary;   // the number of the temporary file a pending entry is decoded into
};

// Temporary names tried beside a destination before the run gives up and lets the creation
// of the last one fail.
const int TEMPORARY_NUMBER_LIMIT = 100;

// FileCount records of entries, then ShortcutCount of shortcuts.
static RunRecord* RunRecords;
static int EntryRecords;
static int ShortcutRecords;

// A path of at most 259 characters has at most 129 levels below its drive, and the group
// may add as many again.
const int MADE_FOLDER_LIMIT = 260;
static char MadeFolders[MADE_FOLDER_LIMIT][INSTALL_PATH_SIZE];
static int MadeFolderCount;

// A level of an entry's folder below its destination that the run is about to make: the
// entry, and the length of the level's part of the entry's path. A product may have
// thousands, so each is found again by a hash of its folded path rather than by a search.
struct SubfolderNote {
    int Entry;
    int Length;
    BOOL Existed;  // it was there before the run: never the installation's
    BOOL Made;     // it is there now
};
static SubfolderNote* Subfolders;
static int SubfolderCount;
static int* SubfolderSlots;  // 1 + the index of a note, or 0 for a free slot
static DWORD SubfolderSlotMask;

// The log being written: bytes gathered into one write at a time, the CRC of all so far,
// and whether a write failed.
const DWORD LOG_WRITE_SIZE = 4096;
static BYTE LogWriteBuffer[LOG_WRITE_SIZE];
static DWORD LogWriteFill;
static DWORD LogWriteCrc;
static HANDLE LogWriteFile;
static BOOL LogWriteFailed;

static BYTE EntryBase(int index)
{
    return (Manifest.Entries[index].Flags & ENTRY_TO_WINDOWS_DIR) != 0 ? IN_WINDOWS_DIR : IN_PROGRAM_DIR;
}

// Removes the temporary files that the earlier log names: the run that logged them was
// killed before it put them in place. No other file of such a name is touched. A folder it
// names that is not there any more is forgotten: this run notes it again if it makes it.
static void TidyEarlierRecords(void)
{
    DWORD cursor = 0;
    LogRecord record;
    while (NextLogRecord(&cursor, &record)) {
        char path[INSTALL_PATH_SIZE];
        if (record.Kind == LOGGED_FOLDER && !PathExists(record.Path)) {
            DropLogRecord(&record);
        }
        if (record.Kind != LOGGED_TEMPORARY) {
            continue;
        }
        DWORD attributes = MakeLoggedPath(path, &record) ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path);
        }
        DropLogRecord(&record);
    }
}

static void FreeBlock(void* block)
{
    if (block != NULL) {
        GlobalFree(block);
    }
}

// Memory for the run's records and for a note of every level of every entry's folder, with
// a hash table twice as large; false when it cannot be had.
static BOOL AllocateRunRecords(void)
{
    EntryRecords = Manifest.FileCount > 0 ? Manifest.FileCount : 0;
    ShortcutRecords = Manifest.ShortcutCount > 0 ? Manifest.ShortcutCount : 0;
    int levels = 0;
    for (int i = 0; i < EntryRecords; i++) {
        for (LPCSTR p = Manifest.Entries[i].FileName; *p != '\0'; p++) {
            levels += *p == '\\';
        }
    }
    DWORD slots = 1;
    while (slots < (DWORD)levels * 2) {
        slots *= 2;
    }
    SubfolderSlotMask = slots - 1;
    SubfolderCount = 0;
    FreeBlock(RunRecords);
    FreeBlock(Subfolders);
    FreeBlock(SubfolderSlots);
    RunRecords = (RunRecord*)GlobalAlloc(GPTR, (SIZE_T)(EntryRecords + ShortcutRecords + 1) * sizeof(RunRecord));
    Subfolders = (SubfolderNote*)GlobalAlloc(GPTR, (SIZE_T)(levels + 1) * sizeof(SubfolderNote));
    SubfolderSlots = (int*)GlobalAlloc(GPTR, slots * sizeof(int));
    return RunRecords != NULL && Subfolders != NULL && SubfolderSlots != NULL;
}

BOOL BeginRunLog(void)
{
    MadeFolderCount = 0;
    if (!AllocateRunRecords()) {
        return FALSE;
    }
    if (!ReadInstallLog(InstallState.ProgramDir)) {
        return TRUE;
    }
    TidyEarlierRecords();
    LogRecord record;
    for (int i = 0; i < EntryRecords; i++) {
        if (FindLoggedFile(EntryBase(i), Manifest.Entries[i].FileName, &record)) {
            RunRecords[i].Previous = record.Offset + 1;
            DropLogRecord(&record);
        }
    }
    return TRUE;
}

BOOL FindPreviousRecord(int index, LogRecord* record)
{
    if (RunRecords[index].Previous == 0) {
        return FALSE;
    }
    ReadLogRecordAt(RunRecords[index].Previous - 1, record);
    return TRUE;
}

// True when the paths of entries a and b begin with the same `length` characters, compared
// as file names are, in the same destination.
static BOOL SameEntryFolder(int a, int b, int length)
{
    LPCSTR pathA = Manifest.Entries[a].FileName;
    LPCSTR pathB = Manifest.Entries[b].FileName;
    if (EntryBase(a) != EntryBase(b)) {
        return FALSE;
    }
    for (int i = 0; i < length; i++) {
        if (FoldPathCharacter((unsigned char)pathA[i]) != FoldPathCharacter((unsigned char)pathB[i])) {
            return FALSE;
        }
    }
    return TRUE;
}

// The hash slot of the folder of `length` characters of entry i's path: the note of that
// folder, or the free slot where it goes.
static int* FindSubfolderSlot(int index, int length)
{
    DWORD hash = 2166136261u + EntryBase(index);
    for (int i = 0; i < length; i++) {
        hash = (hash ^ FoldPathCharacter((unsigned char)Manifest.Entries[index].FileName[i])) * 16777619u;
    }
    for (;; hash++) {
        int* slot = &SubfolderSlots[hash & SubfolderSlotMask];
        if (*slot == 0) {
            return slot;
        }
        const SubfolderNote* note = &Subfolders[*slot - 1];
        if (note->Length == length && SameEntryFolder(index, note->Entry, length)) {
            return slot;
        }
    }
}

// Notes each level of entry i's folder below its destination not noted yet, from the top,
// with whether it is there: those that are not, the run is about to make.
static void NoteEntrySubfolders(int index, LPCSTR destination)
{
    LPCSTR path = Manifest.Entries[index].FileName;
    size_t offset = strlen(destination) - strlen(path);
    char level[INSTALL_PATH_SIZE];
    strcpy(level, destination);
    for (int length = 0; path[length] != '\0'; length++) {
        int* slot = path[length] == '\\' ? FindSubfolderSlot(index, length) : NULL;
        if (slot == NULL || *slot != 0) {
            continue;
        }
        SubfolderNote* note = &Subfolders[SubfolderCount];
        level[offset + length] = '\0';
        note->Entry = index;
        note->Length = length;
        note->Existed = PathExists(level);
        note->Made = note->Existed;
        level[offset + length] = '\\';
        *slot = ++SubfolderCount;
    }
}

void MakeEntryFolders(int index, LPCSTR destination)
{
    LPCSTR path = Manifest.Entries[index].FileName;
    size_t offset = strlen(destination) - strlen(path);
    char level[INSTALL_PATH_SIZE];
    strcpy(level, destination);
    for (int length = 0; path[length] != '\0'; length++) {
        if (path[length] != '\\') {
            continue;
        }
        int* slot = FindSubfolderSlot(index, length);
        if (*slot != 0 && !Subfolders[*slot - 1].Made) {
            level[offset + length] = '\0';
            CreateDirectoryA(level, NULL);
            level[offset + length] = '\\';
            Subfolders[*slot - 1].Made = TRUE;
        }
    }
}

void NoteEntryPending(int index, LPCSTR destination)
{
    NoteEntrySubfolders(index, destination);
    RunRecord* run = &RunRecords[index];
    LogRecord previous;
    run->Kind = LOGGED_PENDING;
    run->Size = LOGGED_SIZE_UNKNOWN;
    run->Crc = 0;
    if (FindPreviousRecord(index, &previous)) {
        run->Size = previous.Size;
        run->Crc = previous.Crc;
    }
    // A file of the temporary's name that is there now is no file of ours: another name is
    // taken rather than that file.
    char temporary[INSTALL_PATH_SIZE];
    run->Temporary = 0;
    while (run->Temporary < TEMPORARY_NUMBER_LIMIT && MakeTemporaryPath(temporary, destination, run->Temporary) &&
           PathExists(temporary)) {
        run->Temporary++;
    }
}

BOOL MakeEntryTemporaryPath(LPSTR output, int index, LPCSTR destination)
{
    return MakeTemporaryPath(output, destination, RunRecords[index].Temporary);
}

void NoteEntryWritten(int index, DWORD crc)
{
    NoteEntryKept(index, Manifest.Entries[index].UncompressedSize, crc);
}

void NoteEntryKept(int index, DWORD size, DWORD crc)
{
    RunRecords[index].Kind = LOGGED_FILE;
    RunRecords[index].Size = size;
    RunRecords[index].Crc = crc;
}

// The link file of shortcut i relative to the Programs folder: "Group\Name.lnk".
static void MakeShortcutPath(LPSTR path, int index)
{
    path[0] = '\0';
    if (InstallState.GroupName[0] != '\0') {
        JoinPath(path, InstallState.GroupName, "", 0);
    }
    strcat(path, Manifest.Entries[index].ShortcutName);
    strcat(path, ".lnk");
}

void NoteShortcut(int index, DWORD size, DWORD crc)
{
    if (RunRecords == NULL || index >= ShortcutRecords) {
        return;
    }
    char path[INSTALL_PATH_SIZE];
    MakeShortcutPath(path, index);
    LogRecord previous;
    if (FindLoggedFile(IN_PROGRAMS_DIR, path, &previous)) {
        DropLogRecord(&previous);
    }
    RunRecord* run = &RunRecords[EntryRecords + index];
    run->Kind = LOGGED_FILE;
    run->Size = size;
    run->Crc = crc;
}

BOOL IsEntryPending(int index)
{
    return RunRecords[index].Kind == LOGGED_PENDING;
}

// True when the folder is among those the run made.
static BOOL IsMadeFolder(LPCSTR folder)
{
    for (int i = 0; i < MadeFolderCount; i++) {
        if (SameLettersIgnoringCase(MadeFolders[i], folder)) {
            return TRUE;
        }
    }
    return FALSE;
}

void NoteMadeFolder(LPCSTR folder)
{
    if (MadeFolderCount < MADE_FOLDER_LIMIT && strlen(folder) < (size_t)INSTALL_PATH_SIZE &&
        !PathExists(folder) && !IsMadeFolder(folder)) {
        strcpy(MadeFolders[MadeFolderCount++], folder);
    }
}

void NoteMadeFolderChain(LPCSTR path)
{
    char level[INSTALL_PATH_SIZE];
    if (!IsDriveLetterPath(path) || strlen(path) >= (size_t)INSTALL_PATH_SIZE) {
        return;
    }
    strcpy(level, path);
    for (int i = 3;; i++) {
        char c = level[i];
        if (c != '\\' && c != '\0') {
            continue;
        }
        level[i] = '\0';
        if (level[i - 1] != '\\') {
            NoteMadeFolder(level);
        }
        level[i] = c;
        if (c == '\0') {
            return;
        }
    }
}

// Adds bytes to the log, its CRC and, when the buffer is full, the file.
static void PutLogBytes(const void* bytes, DWORD length)
{
    LogWriteCrc = Crc32(LogWriteCrc, (const BYTE*)bytes, length);
    const BYTE* from = (const BYTE*)bytes;
    while (length > 0) {
        DWORD room = LOG_WRITE_SIZE - LogWriteFill;
        DWORD part = length < room ? length : room;
        memcpy(LogWriteBuffer + LogWriteFill, from, part);
        LogWriteFill += part;
        from += part;
        length -= part;
        if (LogWriteFill == LOG_WRITE_SIZE) {
            DWORD written = 0;
            if (!WriteFile(LogWriteFile, LogWriteBuffer, LogWriteFill, &written, NULL) || written != LogWriteFill) {
                LogWriteFailed = TRUE;
            }
            LogWriteFill = 0;
        }
    }
}

static void PutLogNumber(DWORD value, int bytes)
{
    BYTE little[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
    PutLogBytes(little, (DWORD)bytes);
}

static void PutLogText(LPCSTR text)
{
    DWORD length = (DWORD)strlen(text);
    PutLogNumber(length, 2);
    PutLogBytes(text, length);
}

static void PutLogRecord(BYTE kind, BYTE base, LPCSTR path, DWORD size, DWORD crc)
{
    BYTE head[2] = {kind, base};
    PutLogBytes(head, 2);
    PutLogText(path);
    PutLogNumber(size, 4);
    PutLogNumber(crc, 4);
}

// Everything the log holds, in order: the program folder, the entries, the shortcuts, the
// earlier records still standing, the folders made.
static void PutLogContents(void)
{
    PutLogBytes(LOG_MAGIC, 4);
    PutLogNumber(LOG_VERSION, 2);
    PutLogText(InstallState.ProgramDir);
    char path[INSTALL_PATH_SIZE];
    for (int i = 0; i < EntryRecords + ShortcutRecords; i++) {
        const RunRecord* run = &RunRecords[i];
        if (run->Kind == 0) {
            continue;
        }
        if (i < EntryRecords) {
            LPCSTR fileName = Manifest.Entries[i].FileName;
            PutLogRecord(run->Kind, EntryBase(i), fileName, run->Size, run->Crc);
            // The temporary's path below the folder: its name is cut short as the whole
            // path's is.
            char destination[INSTALL_PATH_SIZE];
            JoinPath(destination, EntryFolder(i), fileName, 0);
            if (run->Kind == LOGGED_PENDING && MakeTemporaryPath(path, destination, run->Temporary)) {
                PutLogRecord(LOGGED_TEMPORARY, EntryBase(i), path + strlen(destination) - strlen(fileName), 0, 0);
            }
        } else {
            MakeShortcutPath(path, i - EntryRecords);
            PutLogRecord(run->Kind, IN_PROGRAMS_DIR, path, run->Size, run->Crc);
        }
    }
    // A folder the earlier log named is there still, so this run made none of them again.
    DWORD cursor = 0;
    LogRecord record;
    while (NextLogRecord(&cursor, &record)) {
        PutLogRecord(record.Kind, record.Base, record.Path, record.Size, record.Crc);
    }
    for (int i = 0; i < MadeFolderCount; i++) {
        PutLogRecord(LOGGED_FOLDER, 0, MadeFolders[i], 0, 0);
    }
    for (int i = 0; i < SubfolderCount; i++) {
        const SubfolderNote* note = &Subfolders[i];
        if (note->Existed) {
            continue;
        }
        JoinPath(path, EntryFolder(note->Entry), Manifest.Entries[note->Entry].FileName, 0);
        path[strlen(path) - strlen(Manifest.Entries[note->Entry].FileName) + note->Length] = '\0';
        PutLogRecord(LOGGED_FOLDER, 0, path, 0, 0);
    }
    BYTE endMark = 0;
    PutLogBytes(&endMark, 1);
}

BOOL WriteRunLog(void)
{
    char path[INSTALL_PATH_SIZE];
    char temporary[INSTALL_PATH_SIZE];
    if (RunRecords == NULL || !MakeLogPath(path, FALSE) || !MakeLogPath(temporary, TRUE)) {
        return FALSE;
    }
    LogWriteFile = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (LogWriteFile == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    LogWriteFill = 0;
    LogWriteCrc = 0;
    LogWriteFailed = FALSE;
    PutLogContents();
    DWORD crc = LogWriteCrc;
    PutLogNumber(crc, 4);
    DWORD written = 0;
    if (!WriteFile(LogWriteFile, LogWriteBuffer, LogWriteFill, &written, NULL) || written != LogWriteFill) {
        LogWriteFailed = TRUE;
    }
    // The bytes reach the disk before the name does, so that even a failing power supply
    // leaves the earlier log or this one whole.
    if (!FlushFileBuffers(LogWriteFile)) {
        LogWriteFailed = TRUE;
    }
    CloseHandle(LogWriteFile);
    if (LogWriteFailed || !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return FALSE;
    }
    return TRUE;
}
