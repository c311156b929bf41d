// The checksums of the product record that the build stores in it and the installer
// compares before its first page. Each covers fields in a fixed order of bytes (text fields
// whole, with the zeros after their text; numbers little-endian), so that the build and
// the program count the same bytes whatever compiler laid the record out.
#pragma once

#include "core/manifest.h"

// The entries the program reads: FileCount of them, or ShortcutCount if more; at least 0.
int EntriesInUse(const InstallManifest* manifest);

// RecordCrc: the five texts, the file time and both counts.
DWORD ChecksumRecord(const InstallManifest* manifest);

// EntriesCrc: every field of the entries in use, each with its payload's CRC; read only once
// RecordCrc has vouched for the counts.
DWORD ChecksumEntries(const InstallManifest* manifest);
