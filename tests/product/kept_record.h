// The record a build kept with --keep (record.bin), read as the installer reads its resource.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/product_record.h"

struct KeptRecord {
    ProductRecordHead head{};
    std::vector<ManifestEntry> entries;
    std::vector<ResourceCheck> checks;
};

// The record in `file`; its head all zeros and no entries when the file is too short for it.
KeptRecord ReadKeptRecord(const std::filesystem::path& file);

// "name, flags, resource, shortcut, size, stored size": an entry as a line of text.
std::string EntryText(const ManifestEntry& entry);
