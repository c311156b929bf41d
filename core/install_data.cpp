// The payload resources of the program, and the check that they and the record are as the
// build made them. The payloads are checked as stored, whatever codec made them.
#include "core/install_data.h"

#include "core/crc32.h"
#include "core/record_checksum.h"

const BYTE* FindPayload(const ManifestEntry* entry)
{
    HRSRC resource = FindResourceA(NULL, entry->ResourceName, RT_RCDATA);
    if (resource == NULL || SizeofResource(NULL, resource) != entry->CompressedSize) {
        return NULL;
    }
    HGLOBAL loaded = LoadResource(NULL, resource);
    return loaded != NULL ? (const BYTE*)LockResource(loaded) : NULL;
}

BOOL VerifyInstallData(void)
{
    // The record first: its counts say how many entries there are to read.
    if (ChecksumRecord(&Manifest) != Manifest.RecordCrc || ChecksumEntries(&Manifest) != Manifest.EntriesCrc) {
        return FALSE;
    }
    for (int i = 0; i < Manifest.FileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        const BYTE* stream = FindPayload(entry);
        if (stream == NULL || Crc32(0, stream, entry->CompressedSize) != entry->PayloadCrc) {
            return FALSE;
        }
    }
    return TRUE;
}
