// The record and its texts, read from the program's own resources before anything is shown,
// and the resources the record vouches for.
#include "core/product_record.h"

#include <string.h>

#include "core/crc32.h"
#include "core/install_data.h"

InstallManifest Manifest;
char PublisherKey[PUBLISHER_KEY_SIZE];
char VersionKeySuffix[VERSION_KEY_SUFFIX_SIZE];
char AutoStartValue[AUTO_START_VALUE_SIZE];
char ProgramFolderBase[FOLDER_BASE_SIZE];
char SupportEmail[SUPPORT_EMAIL_SIZE];
char HomePage[HOME_PAGE_SIZE];
// The title of the box that says the record is damaged, which cannot take the record's.
char InstallerName[INSTALLER_NAME_SIZE] = "Tarrowin";

// Each resource the record lists, found as the build named it and compared whole.
static BOOL CheckListedResources(const ResourceCheck* checks, DWORD count)
{
    for (DWORD i = 0; i < count; i++) {
        const ResourceCheck* check = &checks[i];
        LPCSTR name = check->Id != 0 ? MAKEINTRESOURCEA(check->Id) : check->Name;
        DWORD size;
        const BYTE* bytes = FindOwnResource(name, MAKEINTRESOURCEA(check->Type), &size);
        if (bytes == NULL || size != check->Size || Crc32(0, bytes, size) != check->Crc) {
            return FALSE;
        }
    }
    return TRUE;
}

// The head's fields into the record and the texts: the CRC has vouched for every byte, the
// build for the zeros that end each text within its width.
static void TakeRecordHead(const ProductRecordHead* head, const ManifestEntry* entries)
{
    memcpy(Manifest.ProductName, head->ProductName,
           (const char*)(&head->FileTimestamp + 1) - head->ProductName);
    Manifest.Entries = entries;
    Manifest.FileCount = head->FileCount;
    Manifest.ShortcutCount = head->ShortcutCount;
    Manifest.RecordCrc = head->RecordCrc;
    Manifest.EntriesCrc = head->EntriesCrc;
    memcpy(PublisherKey, head->PublisherKey, PUBLISHER_KEY_SIZE);
    memcpy(VersionKeySuffix, head->VersionKeySuffix, VERSION_KEY_SUFFIX_SIZE);
    memcpy(AutoStartValue, head->AutoStartValue, AUTO_START_VALUE_SIZE);
    memcpy(ProgramFolderBase, head->ProgramFolderBase, FOLDER_BASE_SIZE);
    memcpy(SupportEmail, head->SupportEmail, SUPPORT_EMAIL_SIZE);
    memcpy(HomePage, head->HomePage, HOME_PAGE_SIZE);
    memcpy(InstallerName, head->InstallerName, INSTALLER_NAME_SIZE);
}

// One text of a stored entry into its zeroed field: its length, less than the field's width,
// then its characters. NULL when the text would run past the record's end or fill its field.
static const BYTE* TakeStoredText(const BYTE* at, const BYTE* end, char* field, int width)
{
    if (end - at < (int)sizeof(WORD)) {
        return NULL;
    }
    int length = at[0] | at[1] << 8;
    at += sizeof(WORD);
    if (length >= width || end - at < length) {
        return NULL;
    }
    memcpy(field, at, length);
    return at + length;
}

// One stored entry into its zeroed place; NULL when the record ends within it.
static const BYTE* TakeStoredEntry(const BYTE* at, const BYTE* end, ManifestEntry* entry)
{
    StoredEntryNumbers numbers;
    if (end - at < (int)sizeof(numbers)) {
        return NULL;
    }
    memcpy(&numbers, at, sizeof(numbers));
    entry->Flags = numbers.Flags;
    entry->UncompressedSize = numbers.UncompressedSize;
    entry->CompressedSize = numbers.CompressedSize;
    entry->PayloadCrc = numbers.PayloadCrc;
    at += sizeof(numbers);
    at = TakeStoredText(at, end, entry->FileName, ENTRY_FILE_NAME_SIZE);
    if (at != NULL) {
        at = TakeStoredText(at, end, entry->ResourceName, ENTRY_RESOURCE_NAME_SIZE);
    }
    if (at != NULL) {
        at = TakeStoredText(at, end, entry->ShortcutName, ENTRY_SHORTCUT_NAME_SIZE);
    }
    return at;
}

// The entries in a zeroed block of their own, replacing those of an earlier reading; NULL
// when the stored entries do not fill the rest of the record exactly.
static ManifestEntry* TakeStoredEntries(const BYTE* at, const BYTE* end, DWORD count)
{
    static ManifestEntry* taken;
    if (taken != NULL) {
        Manifest.Entries = NULL;
        GlobalFree(taken);
    }
    // The least an entry takes is its numbers and three empty texts: a count the bytes cannot
    // hold asks for no memory.
    if (count > MANIFEST_ENTRY_LIMIT || (ULONGLONG)count * (sizeof(StoredEntryNumbers) + 3 * sizeof(WORD)) > (ULONGLONG)(end - at)) {
        return taken = NULL;
    }
    taken = (ManifestEntry*)GlobalAlloc(GPTR, (count == 0 ? 1 : count) * sizeof(ManifestEntry));
    for (DWORD i = 0; taken != NULL && i < count && at != NULL; i++) {
        at = TakeStoredEntry(at, end, &taken[i]);
    }
    return at == end ? taken : NULL;
}

BOOL LoadProductRecord(void)
{
    DWORD size;
    const BYTE* bytes = FindOwnResource(MAKEINTRESOURCEA(PRODUCT_RECORD_ID), RT_RCDATA, &size);
    if (bytes == NULL || size < sizeof(ProductRecordHead)) {
        return FALSE;
    }
    const ProductRecordHead* head = (const ProductRecordHead*)bytes;
    if (Crc32(0, bytes + sizeof(DWORD), size - sizeof(DWORD)) != head->Crc || head->Format != PRODUCT_RECORD_FORMAT) {
        return FALSE;
    }
    // The count as a 64-bit product, so that no count can wrap the sum into a match.
    ULONGLONG checksEnd = sizeof(ProductRecordHead) + (ULONGLONG)head->CheckCount * sizeof(ResourceCheck);
    if (checksEnd > size || head->FileCount > (LONG)head->EntryCount || head->ShortcutCount > (LONG)head->EntryCount) {
        return FALSE;
    }
    const ManifestEntry* entries = TakeStoredEntries(bytes + checksEnd, bytes + size, head->EntryCount);
    if (entries == NULL) {
        return FALSE;
    }
    TakeRecordHead(head, entries);
    return CheckListedResources((const ResourceCheck*)(head + 1), head->CheckCount);
}
