#include "kept_record.h"

#include <cstdio>
#include <cstring>

#include "build_command.h"

KeptRecord ReadKeptRecord(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    KeptRecord record;
    if (bytes.size() < sizeof record.head) return record;
    std::memcpy(&record.head, bytes.data(), sizeof record.head);
    std::size_t at = sizeof record.head;
    for (DWORD i = 0; i < record.head.EntryCount && at + sizeof(ManifestEntry) <= bytes.size(); ++i) {
        ManifestEntry& entry = record.entries.emplace_back();
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        at += sizeof entry;
    }
    for (DWORD i = 0; i < record.head.CheckCount && at + sizeof(ResourceCheck) <= bytes.size(); ++i) {
        ResourceCheck& check = record.checks.emplace_back();
        std::memcpy(&check, bytes.data() + at, sizeof check);
        at += sizeof check;
    }
    return record;
}

std::string EntryText(const ManifestEntry& e) {
    char text[512];
    std::snprintf(text, sizeof text, "%s, 0x%x, %s, %s, %u, %u", e.FileName, unsigned(e.Flags), e.ResourceName,
                  e.ShortcutName, unsigned(e.UncompressedSize), unsigned(e.CompressedSize));
    return text;
}
