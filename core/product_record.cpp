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
    // The counts as 64-bit products, so that no count can wrap the sum into a match.
    ULONGLONG expected = sizeof(ProductRecordHead) + (ULONGLONG)head->EntryCount * sizeof(ManifestEntry) +
                         (ULONGLONG)head->CheckCount * sizeof(ResourceCheck);
    if (expected != size || head->FileCount > (LONG)head->EntryCount || head->ShortcutCount > (LONG)head->EntryCount) {
        return FALSE;
    }
    const ManifestEntry* entries = (const ManifestEntry*)(head + 1);
    TakeRecordHead(head, entries);
    return CheckListedResources((const ResourceCheck*)(entries + head->EntryCount), head->CheckCount);
}
