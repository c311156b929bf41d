// The installation of the manifest's files: written or skipped, stamped, and counted on the page.
#include "core/file_install.h"

#include <string.h>

#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"
#include "core/payload_decoder.h"

static const char INSTALL_TITLE[] = "Tarrowin";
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
// bytes they stored, and GetLastError after the first write that stored too little
// (ERROR_SUCCESS while none has).
static DWORD SizeOfFile;
static DWORD WritesOfFile;
static DWORD StoredBytesOfFile;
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
    WORD halfPercent = (WORD)((ULONGLONG)InstallState.DoneBytes * 200 / InstallState.TotalBytes);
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
    if (ShortWriteError == ERROR_SUCCESS && StoredBytesOfFile < due) {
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
    MessageBoxA(page, text, INSTALL_TITLE, MB_OK | MB_ICONERROR);
    return -1;
}

// Empties an earlier installation out of the program folder, or creates the folder; 1 when
// the folder is there afterwards, else -1 after the error box, before any file is written.
static int PrepareProgramFolder(HWND page)
{
    if (!PathExists(InstallState.ProgramDir)) {
        MakeDirectoryChain(InstallState.ProgramDir);
    } else if (ShouldCleanOutFolder(InstallState.ProgramDir)) {
        CleanOutFolder(InstallState.ProgramDir);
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

// Decodes entry i into the destination and stamps it; 1, or -1 after the error box. A file
// that did not receive every byte, or whose stream ran out early, is removed again, so that
// no later run skips it.
static int WriteEntry(HWND page, int index, LPCSTR destination, const FILETIME* stamp)
{
    const ManifestEntry* entry = &Manifest.Entries[index];
    HRSRC resource = FindResourceA(NULL, entry->ResourceName, RT_RCDATA);
    HGLOBAL loaded = resource != NULL ? LoadResource(NULL, resource) : NULL;
    const BYTE* stream = loaded != NULL ? (const BYTE*)LockResource(loaded) : NULL;
    if (stream == NULL || SizeofResource(NULL, resource) < entry->CompressedSize) {
        return AbortInstallation(page, PAYLOAD_UNREADABLE_TEXT);
    }
    HANDLE file = CreateFileA(destination, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return AbortInstallation(page, CREATE_FAILED_TEXT);
    }
    SizeOfFile = entry->UncompressedSize;
    WritesOfFile = 0;
    StoredBytesOfFile = 0;
    ShortWriteError = ERROR_SUCCESS;
    DecodePayload(page, stream, entry->CompressedSize, entry->UncompressedSize, file,
                  ReportStoredBytes);
    PayloadCheck check;
    GetPayloadCheck(&check);
    LPCSTR failure = NULL;
    if (StoredBytesOfFile != entry->UncompressedSize) {
        failure = ShortWriteText();
    } else if (check.InputMissing != 0) {
        failure = PAYLOAD_UNREADABLE_TEXT;
    }
    if (failure != NULL) {
        CloseHandle(file);
        DeleteFileA(destination);
        return AbortInstallation(page, failure);
    }
    SetFileTime(file, stamp, stamp, stamp);
    CloseHandle(file);
    return 1;
}

int InstallFiles(HWND page)
{
    if (PrepareProgramFolder(page) != 1) {
        return -1;
    }
    FILETIME stamp;
    MakeFileStamp(&stamp);

    int fileCount = Manifest.FileCount > 0 ? Manifest.FileCount : 0;
    InstallState.TotalBytes = SumOfSizes(fileCount);
    FormatThousands(page, IDC_TOTAL_SIZE, InstallState.TotalBytes);
    FormatThousands(page, IDC_TOTAL_FILES, (DWORD)fileCount);

    for (int i = 0; i < fileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        LPCSTR folder = (entry->Flags & ENTRY_TO_WINDOWS_DIR) != 0 ? InstallState.WindowsDir
                                                                   : InstallState.ProgramDir;
        if (!JoinedPathFits(folder, entry->FileName)) {
            return AbortInstallation(page, PATH_TOO_LONG_TEXT);
        }
        char destination[INSTALL_PATH_SIZE];
        JoinPath(destination, folder, entry->FileName, 0);
        SetDlgItemTextA(page, IDC_DESTINATION, destination);
        FormatThousands(page, IDC_CURRENT_FILE, (DWORD)(i + 1));
        PumpMessagesFor(page, PauseBeforeFile(fileCount));

        if (ShouldWriteFile(destination, i)) {
            if (WriteEntry(page, i, destination, &stamp) != 1) {
                return -1;
            }
        } else {
            AdvanceProgress(page, entry->UncompressedSize);
        }
        CatchUpCurrentSize(page);
    }
    return 1;
}
