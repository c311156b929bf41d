// The installation data the program carries: the product record and one payload resource
// per entry, found where the build put them and checked before the first page.
#pragma once

#include "core/manifest.h"

// The entry's payload stream: its RT_RCDATA resource, when that is exactly CompressedSize
// bytes long; else NULL.
const BYTE* FindPayload(const ManifestEntry* entry);

// TRUE when the record matches its checksums and every installed entry's payload is there
// with the size and CRC the build recorded. Any damaged byte of them answers FALSE, before
// anything is shown or written.
BOOL VerifyInstallData(void);
