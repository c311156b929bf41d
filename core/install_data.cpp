// The payload resources of the program, and the check that they and the record are as the
// build made them. The payloads are checked as stored, whatever codec made them.
#include "core/install_data.h"

#include <string.h>

#include "core/crc32.h"
#include "core/record_checksum.h"

// The last entry found, so that the next one in order is found without going back to the
// first entry of its resource.
static int FoundIndex = -1;
static const BYTE* FoundResource;  // the start of its resource
static DWORD FoundResourceSize;
static ULONGLONG FoundOffset;      // where its stream starts in the resource

// Only the installed entries are read: the record does not say how many more there are.
static BOOL SharesResourceWithPrevious(int index)
{
    return index > 0 && index < Manifest.FileCount &&
           strcmp(Manifest.Entries[index].ResourceName, Manifest.Entries[index - 1].ResourceName) == 0;
}

const BYTE* FindOwnResource(LPCSTR name, LPCSTR type, DWORD* size)
{
    HRSRC resource = FindResourceA(NULL, name, type);
    HGLOBAL loaded = resource != NULL ? LoadResource(NULL, resource) : NULL;
    const BYTE* bytes = loaded != NULL ? (const BYTE*)LockResource(loaded) : NULL;
    *size = bytes != NULL ? SizeofResource(NULL, resource) : 0;
    return bytes;
}

BOOL PayloadRunsOn(int index)
{
    return SharesResourceWithPrevious(index + 1);
}

const BYTE* FindPayload(int index)
{
    const ManifestEntry* entries = Manifest.Entries;
    if (index == FoundIndex + 1 && FoundIndex >= 0 && SharesResourceWithPrevious(index)) {
        FoundOffset += entries[index - 1].CompressedSize;
    } else {
        int first = index;
        while (SharesResourceWithPrevious(first)) {
            first--;
        }
        FoundResource = FindOwnResource(Manifest.Entries[first].ResourceName, RT_RCDATA, &FoundResourceSize);
        FoundOffset = 0;
        for (int k = first; k < index; k++) {
            FoundOffset += entries[k].CompressedSize;
        }
    }
    FoundIndex = index;
    ULONGLONG end = FoundOffset + entries[index].CompressedSize;
    BOOL lastOfResource = !SharesResourceWithPrevious(index + 1);
    if (FoundResource == NULL || end > FoundResourceSize || (lastOfResource && end != FoundResourceSize)) {
        FoundIndex = -1;
        return NULL;
    }
    return FoundResource + FoundOffset;
}

BOOL VerifyInstallData(void)
{
    // The record first: its counts say how many entries there are to read.
    if (ChecksumRecord(&Manifest) != Manifest.RecordCrc || ChecksumEntries(&Manifest) != Manifest.EntriesCrc) {
        return FALSE;
    }
    for (int i = 0; i < Manifest.FileCount; i++) {
        const ManifestEntry* entry = &Manifest.Entries[i];
        const BYTE* stream = FindPayload(i);
        if (stream == NULL || Crc32(0, stream, entry->CompressedSize) != entry->PayloadCrc) {
            return FALSE;
        }
    }
    return TRUE;
}
