// The product record as the build stores it in the program: one RT_RCDATA resource that the
// program reads at start, before anything else, into the record and the texts beside it.
// The build writes it with the same structures (tools/tarrowin-pack), so their layouts are
// the format: fixed-width texts, little-endian numbers, nothing that differs between a
// 32-bit and a 64-bit compiler.
#pragma once

#include <stddef.h>
#include <windows.h>

#include "core/manifest.h"
#include "core/product_texts.h"

// The record's resource: RT_RCDATA with this number, out of reach of the payloads' names.
const WORD PRODUCT_RECORD_ID = 1;
// Changes whenever the layout does: a program and a record of different layouts refuse
// each other as damaged.
const DWORD PRODUCT_RECORD_FORMAT = 0x33575254;  // "TRW3"

// A resource the program reads, as the build made it: found by type and number (or by name
// when Id is 0), of this size and CRC-32. The record lists every resource but itself and the
// payloads, which the entries vouch for.
struct ResourceCheck {
    WORD Type;
    WORD Id;
    char Name[ENTRY_RESOURCE_NAME_SIZE];
    DWORD Size;
    DWORD Crc;
};

// An entry as the record stores it: these numbers, then its FileName, ResourceName and
// ShortcutName, each as a WORD of its length and its characters without the terminating zero.
// A product of thousands of files in folders carries the length of each path, not the widest.
struct StoredEntryNumbers {
    DWORD Flags;
    DWORD UncompressedSize;
    DWORD CompressedSize;
    DWORD PayloadCrc;
};

// The fixed start of the record's resource. ResourceCheck[CheckCount] follows it, then the
// EntryCount stored entries, and nothing else.
struct ProductRecordHead {
    DWORD Crc;         // CRC-32 of every byte of the resource after this field
    DWORD Format;      // PRODUCT_RECORD_FORMAT
    DWORD EntryCount;  // entries stored: at least as many as the counts name
    DWORD CheckCount;  // resources vouched for
    // The record's fields but Entries, in its order.
    char ProductName[PRODUCT_NAME_SIZE];
    char ProductVersion[PRODUCT_VERSION_SIZE];
    char Tagline[TAGLINE_SIZE];
    char PublisherName[PUBLISHER_NAME_SIZE];
    char WebPage[WEB_PAGE_SIZE];
    SYSTEMTIME FileTimestamp;
    SHORT FileCount;
    SHORT ShortcutCount;
    DWORD RecordCrc;
    DWORD EntriesCrc;
    // The texts beside the record.
    char PublisherKey[PUBLISHER_KEY_SIZE];
    char VersionKeySuffix[VERSION_KEY_SUFFIX_SIZE];
    char AutoStartValue[AUTO_START_VALUE_SIZE];
    char ProgramFolderBase[FOLDER_BASE_SIZE];
    char SupportEmail[SUPPORT_EMAIL_SIZE];
    char HomePage[HOME_PAGE_SIZE];
    char InstallerName[INSTALLER_NAME_SIZE];
};

static_assert(offsetof(InstallManifest, FileTimestamp) - offsetof(InstallManifest, ProductName) ==
                  offsetof(ProductRecordHead, FileTimestamp) - offsetof(ProductRecordHead, ProductName),
              "the record's texts and time lie alike in both, to be copied at once");
static_assert(offsetof(ProductRecordHead, FileTimestamp) == 186 && offsetof(ProductRecordHead, RecordCrc) == 208 &&
                  offsetof(ProductRecordHead, PublisherKey) == 216,
              "the same head for the 32-bit program and the 64-bit build");
static_assert(sizeof(StoredEntryNumbers) == 16 && sizeof(ResourceCheck) == 28, "the entries' layout is the record's format");
// The compiler pads the head to a multiple of its DWORDs' alignment, so the checks that
// follow it are aligned as the program reads them; the build writes the padding as zeros.
static_assert(sizeof(ProductRecordHead) % 4 == 0, "the checks follow the head on a 4-byte boundary");

// Reads the record's resource into Manifest and the product texts once its CRC and layout
// hold, then compares every resource it lists with its size and CRC. FALSE when the record
// is missing, short, of another layout or damaged, or a listed resource is missing or
// differs: the program then shows nothing from its resources and writes nothing.
BOOL LoadProductRecord(void);
