// The installation of the manifest's files: written or skipped, stamped, and counted on the page.
#include "core/file_install.h"

#include <string.h>

#include "core/install_data.h"
#include "core/install_log.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"
#include "core/payload_decoder.h"
#include "core/product_texts.h"
#include "core/run_log.h"

static const char CREATE_FAILED_TEXT[] =
    "Unable to create destination file!\r\nInstallation will now be aborted.";
static const char WRITE_FAILED_TEXT[] =
    "Unable to write destination file!\r\nInstallation will now be aborted.";
static const char PAYLOAD_UNREADABLE_TEXT[] =
    "Unable to read installation data!\r\nInstallation will now be aborted.";
static const char PATH_TOO_LONG_TEXT[] =
    "Destination path is too long!\r\nInstallation will now be aborted.";
static const char FOLDER_FAILED_TEXT[] =
    "Unable to create destination folder!\r\nInstallation will now be aborted.";
static const char DISK_FULL_TEXT[] =
    "Destination disk is full!\r\nInstallation will now be aborted.";
static const char NO_MEMORY_TEXT[] =
    "Not enough memory to unpack the installation data!\r\nInstallation will now be aborted.";

// The decoder writes whole blocks of this size, the last one possibly shorter.
const DWORD DECODER_BLOCK_SIZE = 1024;

// The pause before each file paces the page for the eye: half a second, but no more than
// four seconds for all of a product's files together.
const DWORD FILE_PAUSE_MS = 500;
const DWORD ALL_FILE_PAUSES_MS = 4000;

// Between the moves of the bar the current-size counter is rewritten and repainted once this
// many bytes more are done, not after every block: a repaint costs far more than decoding
// the block it counts, and at tens of megabytes a second this is still more often than a
// screen shows. Counting bytes rather than reading the clock keeps it the same everywhere.
const DWORD COUNTER_STEP_BYTES = 262144;
static DWORD CounterShownBytes;  // DoneBytes as the counter shows it

// The file being written: the bytes it is to receive, the writes the decoder reported, the
// bytes they stored, whether a write stored too little, and GetLastError after the first
// one that did.
static DWORD SizeOfFile;
static DWORD WritesOfFile;
static DWORD StoredBytesOfFile;
static BOOL WriteFellShort;
static DWORD ShortWriteError;

BOOL ShouldWriteFile(LPCSTR destination, int index)
{
    if ((Manifest.Entries[index].Flags & ENTRY_ALWAYS_WRITE) != 0) {
        return TRUE;
    }
    HANDLE file = CreateFileA(destination, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return TRUE;
    }
    CloseHandle(file);
    return FALSE;
}

DWORD PauseBeforeFile(int fileCount)
{
    if (fileCount <= 0 || ALL_FILE_PAUSES_MS / (DWORD)fileCount >= FILE_PAUSE_MS) {
        return FILE_PAUSE_MS;
    }
    return ALL_FILE_PAUSES_MS / (DWORD)fileCount;
}

// Rewrites the current-size counter with DoneBytes and paints it at once.
static void ShowCurrentSize(HWND page)
{
    FormatThousands(page, IDC_CURRENT_SIZE, InstallState.DoneBytes);
    UpdateWindow(GetDlgItem(page, IDC_CURRENT_SIZE));
    CounterShownBytes = InstallState.DoneBytes;
}

// Shows the bytes done so far if the counter was held back, so that it is exact while the
// page pauses between files.
static void CatchUpCurrentSize(HWND page)
{
    if (InstallState.DoneBytes != 0 && InstallState.DoneBytes != CounterShownBytes) {
        ShowCurrentSize(page);
    }
}

void AdvanceProgress(HWND page, DWORD bytes)
{
    ULONGLONG done = (ULONGLONG)InstallState.DoneBytes + bytes;
    if (done > InstallState.TotalBytes) {
        done = InstallState.TotalBytes;
    }
    InstallState.DoneBytes = (DWORD)done;
    if (InstallState.DoneBytes == 0) {
        return;
    }
    // The largest step whose share of the total is done, found upward from the last one
    // (the bytes done only grow) by products, which need no 64-bit division routine.
    WORD halfPercent = InstallState.HalfPercent;
    ULONGLONG scaledDone = (ULONGLONG)InstallState.DoneBytes * 200;
    while (halfPercent < 200 && (ULONGLONG)(halfPercent + 1) * InstallState.TotalBytes <= scaledDone) {
        halfPercent++;
    }
    if (halfPercent != InstallState.HalfPercent) {
        // The counter is painted together with the bar, so that whatever the bar shows, the
        // counter agrees with it, down to the last step, which no later pause has to paint.
        InstallState.HalfPercent = halfPercent;
        ShowCurrentSize(page);
        HWND percentBar = GetDlgItem(page, IDC_PERCENT_BAR);
        InvalidateRect(percentBar, NULL, FALSE);
        UpdateWindow(percentBar);
        PumpMessagesFor(page, 10);
    } else if (InstallState.DoneBytes - CounterShownBytes >= COUNTER_STEP_BYTES) {
        ShowCurrentSize(page);
    }
}

// The decoder's progress report: counts what reached the file and keeps the reason of the
// first short write, before the progress display makes calls of its own.
static void ReportStoredBytes(HWND page, DWORD storedBytes)
{
    DWORD error = GetLastError();
    WritesOfFile++;
    StoredBytesOfFile += storedBytes;
    ULONGLONG due = (ULONGLONG)WritesOfFile * DECODER_BLOCK_SIZE;
    if (due > SizeOfFile) {
        due = SizeOfFile;
    }
    if (!WriteFellShort && StoredBytesOfFile < due) {
        WriteFellShort = TRUE;
        ShortWriteError = error;
    }
    AdvanceProgress(page, storedBytes);
}

// The error box for a file that did not receive every byte: a full disk says so.
static LPCSTR ShortWriteText(void)
{
    if (ShortWriteError == ERROR_DISK_FULL || ShortWriteError == ERROR_HANDLE_DISK_FULL) {
        return DISK_FULL_TEXT;
    }
    return WRITE_FAILED_TEXT;
}

static int AbortInstallation(HWND page, LPCSTR text)
{
    MessageBoxA(page, text, InstallerName, MB_OK | MB_ICONERROR);
    return -1;
}

// Decides whether entry i is written and, when it is not, whether its file is logged as the
// installation's: only one that the earlier log recorded is; a file that was there before
// stays the user's or another program's.
static void DecideEntry(int index, LPCSTR destination)
{
    if (ShouldWriteFile(destination, index)) {
        NoteEntryPending(index, destination);
        return;
    }
    LogRecord previous;
    if (!FindPreviousRecord(index, &previous)) {
        return;
    }
    DWORD size;
    DWORD crc;
    // A run that was killed after it logged the file as pending, and that wrote it, wrote
    // it whole: a file is only ever put in place whole. Without the file's earlier bytes
    // known, another file there is not the installation's.
    if (previous.Kind == LOGGED_PENDING && ReadFileCrc(destination, &size, &crc) &&
        size == Manifest.Entries[index].UncompressedSize && !(size == previous.Size && crc == previous.Crc)) {
        NoteEntryKept(index, size, crc);
    } else if (previous.Size != LOGGED_SIZE_UNKNOWN) {
        NoteEntryKept(index, previous.Size, previous.Crc);
    }
}

// Decides for every entry before any is written, so that the log names the files the run
// is about to write; 1, or -1 after the error box for a path that would not fit.
static int DecideEntries(HWND page, int fileCount)
{
    for (int i = 0; i < fileCount; i++) {
        char destination[INSTALL_PATH_SIZE];
        if (!MakeEntryPath(destination, i, EntryFolder(i))) {
            return AbortInstallation(page, PATH_TOO_LONG_TEXT);
        }
        DecideEntry(i, destination);
    }
    return 1;
}

// Decides whose the program folder is, clears the earlier installation out of it (by its
// log, or without one by emptying the folder it recorded), decides which files are written
// and logs that, then creates the folder if it is missing; 1 when the folder is there
// afterwards, else -1 after the error box, before any file is written.
static int PrepareProgramFolder(HWND page, int fileCount)
{
    DecideProgramDirOwner();
    if (!BeginRunLog()) {
        return AbortInstallation(page, NO_MEMORY_TEXT);
    }
    BOOL exists = PathExists(InstallState.ProgramDir);
    if (!exists) {
        NoteMadeFolderChain(InstallState.ProgramDir);
    } else if (!HaveInstallLog() && ShouldCleanOutFolder(InstallState.ProgramDir)) {
        CleanOutFolder(InstallState.ProgramDir);
    }
    if (HaveInstallLog()) {
        ClearPreviousFiles();
    }
    if (DecideEntries(page, fileCount) != 1) {
        return -1;
    }
    // The folders are logged before they are made, so that a run killed right after makes
    // none that no log names.
    WriteRunLog();
    if (!exists) {
        MakeDirectoryChain(InstallState.ProgramDir);
    }
    DWORD attributes = GetFileAttributesA(InstallState.ProgramDir);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return AbortInstallation(page, FOLDER_FAILED_TEXT);
    }
    return 1;
}

// The manifest's local time as a UTC file time, with the bias in force now.
static void MakeFileStamp(FILETIME* stamp)
{
    FILETIME localTime;
    SystemTimeToFileTime(&Manifest.FileTimestamp, &localTime);
    LocalFileTimeToFileTime(&localTime, stamp);
}

static DWORD SumOfSizes(int fileCount)
{
    ULONGLONG total = 0;
    for (int i = 0; i < fileCount; i++) {
        total += Manifest.Entries[i].UncompressedSize;
    }
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)total;
}

// Decodes the entry's payload into the open file; NULL when every byte arrived and the
// stream was whole, else the text of the error box.
static LPCSTR DecodeEntry(HWND page, const ManifestEntry* entry, const BYTE* stream, HANDLE file)
{
    SizeOfFile = entry->UncompressedSize;
    WritesOfFile = 0;
    StoredBytesOfFile = 0;
    WriteFellShort = FALSE;
    ShortWriteError = ERROR_SUCCESS;
    BOOL whole = DecodePayload(page, stream, entry->CompressedSize, entry->UncompressedSize, file,
                               ReportStoredBytes);
    if (WriteFellShort) {
        return ShortWriteText();
    }
    if (!whole) {
        PayloadCheck check;
        GetPayloadCheck(&check);
        return check.MemoryMissing ? NO_MEMORY_TEXT : PAYLOAD_UNREADABLE_TEXT;
    }
    return StoredBytesOfFile == entry->UncompressedSize ? NULL : WRITE_FAILED_TEXT;
}

// Decodes entry i beside the destination, in the folders it needs made level by level, and
// stamps it, then puts it in place under its own name in one step and logs the bytes it
// holds; 1, or -1 after the error box. Until then the
// destination keeps what it held, so that a run that fails or is killed never leaves a part
// of a file there for a later run to skip; a failure removes the part.
static int WriteEntry(HWND page, int index, LPCSTR destination, const FILETIME* stamp)
{
    const ManifestEntry* entry = &Manifest.Entries[index];
    const BYTE* stream = FindPayload(index);
    if (stream == NULL) {
        return AbortInstallation(page, PAYLOAD_UNREADABLE_TEXT);
    }
    char temporary[INSTALL_PATH_SIZE];
    if (!MakeEntryTemporaryPath(temporary, index, destination)) {
        return AbortInstallation(page, PATH_TOO_LONG_TEXT);
    }
    MakeEntryFolders(index, destination);
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return AbortInstallation(page, CREATE_FAILED_TEXT);
    }
    LPCSTR failure = DecodeEntry(page, entry, stream, file);
    CloseHandle(file);
    // The log holds the CRC of the bytes the disk gives back, not of those meant for it. The
    // stamp comes after that reading, which may move the last-access time.
    DWORD size = 0;
    DWORD crc = 0;
    if (failure == NULL && (!ReadFileCrc(temporary, &size, &crc) || size != entry->UncompressedSize)) {
        failure = WRITE_FAILED_TEXT;
    }
    if (failure == NULL) {
        file = CreateFileA(temporary, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) {
            failure = CREATE_FAILED_TEXT;
        } else {
            SetFileTime(file, stamp, stamp, stamp);
            CloseHandle(file);
        }
    }
    if (failure == NULL && !MoveFileExA(temporary, destination, MOVEFILE_REPLACE_EXISTING)) {
        failure = CREATE_FAILED_TEXT;
    }
    if (failure != NULL) {
        DeleteFileA(temporary);
        return AbortInstallation(page, failure);
    }
    NoteEntryWritten(index, crc);
    return 1;
}

// Counts entry i, whose file is not written, as done; decodes past its stream first when the
// stream runs on into the next entry. 1, or -1 after the error box.
static int PassOverEntry(HWND page, int index)
{
    const ManifestEntry* entry = &Manifest.Entries[index];
    if (PayloadRunsOn(index)) {
        const BYTE* stream = FindPayload(index);
        if (stream == NULL) {
            return AbortInstallation(page, PAYLOAD_UNREADABLE_TEXT);
        }
        if (!SkipPayload(stream, entry->CompressedSize, entry->UncompressedSize)) {
            PayloadCheck check;
            GetPayloadCheck(&check);
            return AbortInstallation(page, check.MemoryMissing ? NO_MEMORY_TEXT : PAYLOAD_UNREADABLE_TEXT);
        }
    }
    AdvanceProgress(page, entry->UncompressedSize);
    return 1;
}

// Writes or passes over every installed entry in the record's order.
static int InstallEntries(HWND page, int fileCount, const FILETIME* stamp)
{
    for (int i = 0; i < fileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        char destination[INSTALL_PATH_SIZE];
        JoinPath(destination, EntryFolder(i), entry->FileName, 0);
        SetDlgItemTextA(page, IDC_DESTINATION, destination);
        FormatThousands(page, IDC_CURRENT_FILE, (DWORD)(i + 1));
        PumpMessagesFor(page, PauseBeforeFile(fileCount));

        int written = IsEntryPending(i) ? WriteEntry(page, i, destination, stamp) : PassOverEntry(page, i);
        if (written != 1) {
            return -1;
        }
        CatchUpCurrentSize(page);
    }
    return 1;
}

int InstallFiles(HWND page)
{
    int fileCount = Manifest.FileCount > 0 ? Manifest.FileCount : 0;
    if (PrepareProgramFolder(page, fileCount) != 1) {
        return -1;
    }
    FILETIME stamp;
    MakeFileStamp(&stamp);

    InstallState.TotalBytes = SumOfSizes(fileCount);
    FormatThousands(page, IDC_TOTAL_SIZE, InstallState.TotalBytes);
    FormatThousands(page, IDC_TOTAL_FILES, (DWORD)fileCount);

    BeginPayloads();
    int result = InstallEntries(page, fileCount, &stamp);
    EndPayloads();
    // What was written, also when the run stopped part way.
    WriteRunLog();
    return result;
}
