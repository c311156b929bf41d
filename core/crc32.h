// CRC-32 as zlib and PNG define it: the reflected polynomial 0xEDB88320, the register
// started at all ones and inverted at the end. The build records one for every payload and
// for the record; the installer compares before it shows anything.
#pragma once

#include <windows.h>

// The CRC of `length` more bytes after the `crc` of those before (0 for none), so that a
// long run can be checked in parts: Crc32(Crc32(0, a, n), b, m) is the CRC of a and b.
DWORD Crc32(DWORD crc, const BYTE* bytes, DWORD length);
