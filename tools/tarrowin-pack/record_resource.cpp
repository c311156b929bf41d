#include "record_resource.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/crc32.h"
#include "core/record_checksum.h"
#include "manifest_checks.h"

namespace pack {

namespace {

// A text into a field of its width, the rest zeros; the checks have made sure it fits.
template <std::size_t N>
void put_field(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::uint32_t crc_of(const void* bytes, std::size_t size) {
    return Crc32(0, static_cast<const BYTE*>(bytes), static_cast<DWORD>(size));
}

// The record's checksums, as the installer computes them over its own record.
void put_record_checksums(ProductRecord& record) {
    ProductRecordHead& h = record.head;
    InstallManifest manifest{};
    std::memcpy(manifest.ProductName, h.ProductName,
                reinterpret_cast<const char*>(&h.FileTimestamp + 1) - h.ProductName);
    manifest.Entries = record.entries.data();
    manifest.FileCount = h.FileCount;
    manifest.ShortcutCount = h.ShortcutCount;
    h.RecordCrc = ChecksumRecord(&manifest);
    h.EntriesCrc = ChecksumEntries(&manifest);
}

// An entry as the record stores it: its numbers, then its texts, each as its length and its
// characters.
void put_stored_entry(std::vector<std::uint8_t>& bytes, const ManifestEntry& entry) {
    const StoredEntryNumbers numbers = {entry.Flags, entry.UncompressedSize, entry.CompressedSize, entry.PayloadCrc};
    const auto* at = reinterpret_cast<const std::uint8_t*>(&numbers);
    bytes.insert(bytes.end(), at, at + sizeof numbers);
    for (const std::string_view text : {std::string_view(entry.FileName, ::strnlen(entry.FileName, sizeof entry.FileName)),
                                        std::string_view(entry.ResourceName, ::strnlen(entry.ResourceName, sizeof entry.ResourceName)),
                                        std::string_view(entry.ShortcutName, ::strnlen(entry.ShortcutName, sizeof entry.ShortcutName))}) {
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
}

}  // namespace

ProductRecord make_product_record(const ProductDescription& p, const BuildTexts& texts,
                                  const std::vector<PayloadFacts>& payloads) {
    ProductRecord record;
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        const EntryDescription& e = p.entries[i];
        ManifestEntry entry{};
        put_field(entry.FileName, e.file_name.text);
        entry.Flags = static_cast<DWORD>(e.flags.value);
        put_field(entry.ResourceName, e.resource_name.text);
        put_field(entry.ShortcutName, e.shortcut_name.text);
        entry.UncompressedSize = payloads[i].uncompressed_size;
        entry.CompressedSize = payloads[i].compressed_size;
        entry.PayloadCrc = payloads[i].crc;
        record.entries.push_back(entry);
    }
    ProductRecordHead& h = record.head;
    std::memset(&h, 0, sizeof h);  // the padding too: the same description, the same bytes
    h.Format = PRODUCT_RECORD_FORMAT;
    h.EntryCount = static_cast<DWORD>(record.entries.size());
    put_field(h.ProductName, p.name.text);
    put_field(h.ProductVersion, p.version.text);
    put_field(h.Tagline, p.tagline.text);
    put_field(h.PublisherName, p.publisher.text);
    put_field(h.WebPage, p.web_page.text);
    const Timestamp& t = p.file_timestamp;
    h.FileTimestamp = {WORD(t.year), WORD(t.month), WORD(day_of_week(t.year, t.month, t.day)), WORD(t.day),
                       WORD(t.hour), WORD(t.minute), WORD(t.second), WORD(t.milliseconds)};
    h.FileCount = SHORT(p.file_count.value);
    h.ShortcutCount = SHORT(p.shortcut_count.value);
    put_field(h.PublisherKey, texts.publisher_key.text);
    put_field(h.VersionKeySuffix, texts.version_key_suffix.text);
    put_field(h.AutoStartValue, texts.auto_start_value.text);
    put_field(h.ProgramFolderBase, texts.folder_base.text);
    put_field(h.SupportEmail, texts.support_email.text);
    put_field(h.HomePage, texts.home_page.text);
    put_field(h.InstallerName, texts.installer_name.text);
    put_record_checksums(record);
    return record;
}

ResourceCheck resource_check(std::uint16_t type, std::uint16_t number, const std::string& name,
                             const std::vector<std::uint8_t>& bytes) {
    ResourceCheck check{};
    check.Type = type;
    check.Id = number;
    if (number == 0) put_field(check.Name, name);
    check.Size = static_cast<DWORD>(bytes.size());
    check.Crc = crc_of(bytes.data(), bytes.size());
    return check;
}

std::vector<std::uint8_t> record_resource(const ProductRecord& record, const std::vector<ResourceCheck>& checks) {
    ProductRecordHead head = record.head;
    head.CheckCount = static_cast<DWORD>(checks.size());
    const auto* head_bytes = reinterpret_cast<const std::uint8_t*>(&head);
    const auto* check_bytes = reinterpret_cast<const std::uint8_t*>(checks.data());
    std::vector<std::uint8_t> bytes(head_bytes, head_bytes + sizeof head);
    bytes.insert(bytes.end(), check_bytes, check_bytes + checks.size() * sizeof(ResourceCheck));
    for (const ManifestEntry& entry : record.entries) put_stored_entry(bytes, entry);
    const std::uint32_t crc = crc_of(bytes.data() + sizeof(DWORD), bytes.size() - sizeof(DWORD));
    std::memcpy(bytes.data(), &crc, sizeof crc);
    return bytes;
}

}  // namespace pack
