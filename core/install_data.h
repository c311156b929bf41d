// The installation data the program carries: the product record and the payload resources,
// found where the build put them and checked before the first page.
#pragma once

#include "core/manifest.h"

// The bytes of the program's own resource, and their count; NULL when it is not there.
const BYTE* FindOwnResource(LPCSTR name, LPCSTR type, DWORD* size);

// The stream of installed entry `index`, its CompressedSize bytes; else NULL. An entry that
// names the same resource as the entry before it holds the next stretch of that resource,
// right after the earlier entry's (the LZMA codec's one stream, a part a file); any other
// entry's stream starts its resource. The installed entries that share a resource fill it
// exactly: a resource of one entry is exactly its stream, and no byte of a shared one is
// left to no entry. Entries are found fastest in order.
const BYTE* FindPayload(int index);

// TRUE when installed entry `index + 1` holds the stretch of the resource right after entry
// `index`'s: a stream that runs on, which must be decoded past `index` even when its file is
// not written.
BOOL PayloadRunsOn(int index);

// TRUE when the record matches its checksums and every installed entry's payload is there
// with the size and CRC the build recorded. Any damaged byte of them answers FALSE, before
// anything is shown or written.
BOOL VerifyInstallData(void);
