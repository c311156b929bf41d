// The product record: everything particular to the product this build installs.
#pragma once

#include <windows.h>

// Entry flags; no code looks at any other bit.
#define ENTRY_IN_PROGRAM_DIR 0x01  // shortcut target and working folder in ProgramDir
#define ENTRY_TO_WINDOWS_DIR 0x02  // the file is written into WindowsDir
#define ENTRY_ALWAYS_WRITE 0x10    // written even when the destination already exists
#define ENTRY_DISPLAY_ICON 0x20    // its icon stands for the product in Windows' list of programs

// FileCount is signed 16-bit, so no build can install more entries than this.
const int MANIFEST_ENTRY_LIMIT = 32767;

const int PRODUCT_NAME_SIZE = 20;
const int PRODUCT_VERSION_SIZE = 10;
const int TAGLINE_SIZE = 60;
const int PUBLISHER_NAME_SIZE = 20;
const int WEB_PAGE_SIZE = 60;
// An entry's path below its folder fits a whole Windows path: at most 259 characters.
const int ENTRY_FILE_NAME_SIZE = MAX_PATH;
const int ENTRY_RESOURCE_NAME_SIZE = 16;
const int ENTRY_SHORTCUT_NAME_SIZE = 20;

struct ManifestEntry {
    // The path below the destination folder, its levels joined by backslashes: a bare name
    // for a file in the folder itself.
    char FileName[ENTRY_FILE_NAME_SIZE];
    DWORD Flags;                                  // ENTRY_ flags
    char ResourceName[ENTRY_RESOURCE_NAME_SIZE];  // RT_RCDATA resource with the payload stream
    char ShortcutName[ENTRY_SHORTCUT_NAME_SIZE];  // link file name without .lnk, and its description
    DWORD UncompressedSize;                       // bytes the stream decodes to
    DWORD CompressedSize;                         // bytes of the stream, the resource's size
    DWORD PayloadCrc;                             // CRC-32 of those bytes as stored
};

struct InstallManifest {
    char ProductName[PRODUCT_NAME_SIZE];
    char ProductVersion[PRODUCT_VERSION_SIZE];  // without a leading "v"
    char Tagline[TAGLINE_SIZE];
    char PublisherName[PUBLISHER_NAME_SIZE];
    char WebPage[WEB_PAGE_SIZE];
    SYSTEMTIME FileTimestamp;  // local time given to every written file
    const ManifestEntry* Entries;  // as many as the build has; FileCount of them installed
    SHORT FileCount;      // entries installed, from the first
    SHORT ShortcutCount;  // leading entries that get a shortcut
    // Set by the build, compared before the first page (core/record_checksum.h): a damaged
    // byte must not become a wrong file, a wrong size or a wrong destination.
    DWORD RecordCrc;   // the texts, the file time and the counts
    DWORD EntriesCrc;  // the entries in use, each with its PayloadCrc
};

// The one record of the program, read from its resources at start (core/product_record.h)
// and unchanged after that.
extern InstallManifest Manifest;
