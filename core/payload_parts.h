// Where each entry's payload stream lies in the program's resources. An entry that names the
// same resource as the entry before it holds the next stretch of that resource, right after
// the earlier entry's: the LZMA codec's one stream, in one part a file. Any other entry's
// stream starts its resource.
#pragma once

#include <windows.h>

// The stream of entry `index`, its CompressedSize bytes; NULL when its resource is missing
// or does not hold it, or when the installed entries that share a resource do not fill it
// exactly (a resource of one entry holds exactly its stream). Entries are found fastest in
// order.
const BYTE* FindEntryPayload(int index);
