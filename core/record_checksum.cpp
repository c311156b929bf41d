// The fixed byte order in which the record's fields are checksummed.
#include "core/record_checksum.h"

#include "core/crc32.h"

static DWORD ChecksumWord(DWORD crc, WORD value)
{
    BYTE bytes[2] = {(BYTE)value, (BYTE)(value >> 8)};
    return Crc32(crc, bytes, sizeof(bytes));
}

static DWORD ChecksumDword(DWORD crc, DWORD value)
{
    BYTE bytes[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
    return Crc32(crc, bytes, sizeof(bytes));
}

static DWORD ChecksumText(DWORD crc, const char* field, int width)
{
    return Crc32(crc, (const BYTE*)field, (DWORD)width);
}

int EntriesInUse(const InstallManifest* manifest)
{
    int count = manifest->FileCount > manifest->ShortcutCount ? manifest->FileCount : manifest->ShortcutCount;
    return count > 0 ? count : 0;
}

DWORD ChecksumRecord(const InstallManifest* manifest)
{
    DWORD crc = 0;
    crc = ChecksumText(crc, manifest->ProductName, PRODUCT_NAME_SIZE);
    crc = ChecksumText(crc, manifest->ProductVersion, PRODUCT_VERSION_SIZE);
    crc = ChecksumText(crc, manifest->Tagline, TAGLINE_SIZE);
    crc = ChecksumText(crc, manifest->PublisherName, PUBLISHER_NAME_SIZE);
    crc = ChecksumText(crc, manifest->WebPage, WEB_PAGE_SIZE);
    const SYSTEMTIME* time = &manifest->FileTimestamp;
    const WORD timeFields[8] = {time->wYear, time->wMonth, time->wDayOfWeek, time->wDay,
                                time->wHour, time->wMinute, time->wSecond, time->wMilliseconds};
    for (int i = 0; i < 8; i++) {
        crc = ChecksumWord(crc, timeFields[i]);
    }
    crc = ChecksumWord(crc, (WORD)manifest->FileCount);
    return ChecksumWord(crc, (WORD)manifest->ShortcutCount);
}

DWORD ChecksumEntries(const InstallManifest* manifest)
{
    DWORD crc = 0;
    int count = EntriesInUse(manifest);
    for (int i = 0; i < count; i++) {
        const ManifestEntry* entry = &manifest->Entries[i];
        crc = ChecksumText(crc, entry->FileName, ENTRY_FILE_NAME_SIZE);
        crc = ChecksumDword(crc, entry->Flags);
        crc = ChecksumText(crc, entry->ResourceName, ENTRY_RESOURCE_NAME_SIZE);
        crc = ChecksumText(crc, entry->ShortcutName, ENTRY_SHORTCUT_NAME_SIZE);
        crc = ChecksumDword(crc, entry->UncompressedSize);
        crc = ChecksumDword(crc, entry->CompressedSize);
        crc = ChecksumDword(crc, entry->PayloadCrc);
    }
    return crc;
}
