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
    for (DWORD i = 0; i < record.head.CheckCount && at + sizeof(ResourceCheck) <= bytes.size(); ++i) {
        ResourceCheck& check = record.checks.emplace_back();
        std::memcpy(&check, bytes.data() + at, sizeof check);
        at += sizeof check;
    }
    // Each entry: its numbers, then three texts as a 16-bit length and the characters.
    auto text = [&](char* field, std::size_t width) {
        if (at + 2 > bytes.size()) return false;
        const std::size_t length = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
        at += 2;
        if (length >= width || at + length > bytes.size()) return false;
        std::memcpy(field, bytes.data() + at, length);
        at += length;
        return true;
    };
    for (DWORD i = 0; i < record.head.EntryCount && at + sizeof(StoredEntryNumbers) <= bytes.size(); ++i) {
        StoredEntryNumbers numbers;
        std::memcpy(&numbers, bytes.data() + at, sizeof numbers);
        at += sizeof numbers;
        ManifestEntry& entry = record.entries.emplace_back();
        entry.Flags = numbers.Flags;
        entry.UncompressedSize = numbers.UncompressedSize;
        entry.CompressedSize = numbers.CompressedSize;
        entry.PayloadCrc = numbers.PayloadCrc;
        if (!text(entry.FileName, sizeof entry.FileName) || !text(entry.ResourceName, sizeof entry.ResourceName) ||
            !text(entry.ShortcutName, sizeof entry.ShortcutName))
            break;
    }
    return record;
}

std::string EntryText(const ManifestEntry& e) {
    char text[512];
    std::snprintf(text, sizeof text, "%s, 0x%x, %s, %s, %u, %u", e.FileName, unsigned(e.Flags), e.ResourceName,
                  e.ShortcutName, unsigned(e.UncompressedSize), unsigned(e.CompressedSize));
    return text;
}
