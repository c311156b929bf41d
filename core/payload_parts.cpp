// The payload streams of the record's entries, each found in its resource.
#include "core/payload_parts.h"

#include <string.h>

#include "core/manifest.h"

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

static const BYTE* LoadEntryResource(int index, DWORD* size)
{
    HRSRC resource = FindResourceA(NULL, Manifest.Entries[index].ResourceName, RT_RCDATA);
    HGLOBAL loaded = resource != NULL ? LoadResource(NULL, resource) : NULL;
    const BYTE* bytes = loaded != NULL ? (const BYTE*)LockResource(loaded) : NULL;
    *size = bytes != NULL ? SizeofResource(NULL, resource) : 0;
    return bytes;
}

const BYTE* FindEntryPayload(int index)
{
    const ManifestEntry* entries = Manifest.Entries;
    if (index == FoundIndex + 1 && FoundIndex >= 0 && SharesResourceWithPrevious(index)) {
        FoundOffset += entries[index - 1].CompressedSize;
    } else {
        int first = index;
        while (SharesResourceWithPrevious(first)) first--;
        FoundResource = LoadEntryResource(first, &FoundResourceSize);
        FoundOffset = 0;
        for (int k = first; k < index; k++) FoundOffset += entries[k].CompressedSize;
    }
    FoundIndex = index;
    if (FoundResource == NULL || FoundOffset + entries[index].CompressedSize > FoundResourceSize) {
        FoundIndex = -1;
        return NULL;
    }
    // The resource's last entry ends with it: no byte of a resource goes unaccounted.
    BOOL lastOfResource = !SharesResourceWithPrevious(index + 1);
    if (lastOfResource && FoundOffset + entries[index].CompressedSize != FoundResourceSize) {
        FoundIndex = -1;
        return NULL;
    }
    return FoundResource + FoundOffset;
}
