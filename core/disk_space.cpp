// The room the product's files need on the drives they go to, against what those have free.
#include "core/disk_space.h"

#include "core/manifest.h"

static char DriveLetterOf(LPCSTR path)
{
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') {
        letter = (char)(letter - 'a' + 'A');
    }
    BOOL isDrivePath = letter >= 'A' && letter <= 'Z' && path[1] == ':';
    return isDrivePath ? letter : '\0';
}

static ULONGLONG SpaceNeededOnDrive(char drive, LPCSTR programDir, LPCSTR windowsDir)
{
    ULONGLONG needed = 0;
    for (int i = 0; i < Manifest.FileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        LPCSTR folder = (entry->Flags & ENTRY_TO_WINDOWS_DIR) != 0 ? windowsDir : programDir;
        if (DriveLetterOf(folder) == drive) {
            needed += entry->UncompressedSize;
        }
    }
    return needed;
}

// FALSE, with the shortfall filled in, when the drive has less room than needed.
static BOOL DriveHasRoom(char drive, ULONGLONG needed, SpaceShortfall* shortfall)
{
    char root[4] = {drive, ':', '\\', '\0'};
    ULARGE_INTEGER available;
    if (drive == '\0' || needed == 0 || !GetDiskFreeSpaceExA(root, &available, NULL, NULL) ||
        needed <= available.QuadPart) {
        return TRUE;
    }
    shortfall->Drive = drive;
    shortfall->Needed = needed;
    shortfall->Free = available.QuadPart;
    return FALSE;
}

BOOL FindSpaceShortfall(LPCSTR programDir, LPCSTR windowsDir, SpaceShortfall* shortfall)
{
    char programDrive = DriveLetterOf(programDir);
    char windowsDrive = DriveLetterOf(windowsDir);
    if (!DriveHasRoom(programDrive, SpaceNeededOnDrive(programDrive, programDir, windowsDir), shortfall)) {
        return TRUE;
    }
    return windowsDrive != programDrive &&
           !DriveHasRoom(windowsDrive, SpaceNeededOnDrive(windowsDrive, programDir, windowsDir), shortfall);
}
