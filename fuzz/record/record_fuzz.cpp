// Any bytes as a program's record resource, read as the installer reads it at start. The CRC
// that opens the record is made right for the bytes that follow it, so that the fuzzer reaches
// the reading of counts, entries and the resources they list instead of stopping at the CRC. A
// record that reads must keep every entry the counts name and every list inside the resource; a
// read never goes past the bytes.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/crc32.h"
#include "core/product_record.h"
#include "core/record_checksum.h"
#include "require.h"
#include "winsim/resource_table.h"

namespace {

using fuzz_support::require;

// One resource the record may list, so that a listed check can also succeed.
const unsigned char kLicence[] = "Terms.\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> record(data, data + size);
    if (record.size() >= sizeof(DWORD)) {
        const DWORD crc = Crc32(0, record.data() + sizeof(DWORD), DWORD(record.size() - sizeof(DWORD)));
        std::memcpy(record.data(), &crc, sizeof crc);
    }
    // The record's bytes in a block of their own, so that the address checker sees a read past them.
    std::vector<unsigned char> resource(record.begin(), record.end());
    const winsim::Resource items[] = {
        {{10, nullptr}, {PRODUCT_RECORD_ID, nullptr}, resource.empty() ? nullptr : resource.data(), std::uint32_t(resource.size())},
        {{10, nullptr}, {0, "LICENSE"}, kLicence, sizeof kLicence - 1},
    };
    winsim::register_module_resources({items, std::size(items)});
    if (LoadProductRecord()) {
        const ProductRecordHead* head = reinterpret_cast<const ProductRecordHead*>(resource.data());
        require(Manifest.FileCount <= LONG(head->EntryCount) && Manifest.ShortcutCount <= LONG(head->EntryCount));
        // The entries the program reads, each a terminated text in its fields; the address
        // checker sees a read past the block they were taken into.
        const int used = EntriesInUse(&Manifest);
        require(used == 0 || Manifest.Entries != nullptr);
        for (int i = 0; i < used; ++i) {
            const ManifestEntry& entry = Manifest.Entries[i];
            require(::strnlen(entry.FileName, sizeof entry.FileName) < sizeof entry.FileName &&
                    ::strnlen(entry.ResourceName, sizeof entry.ResourceName) < sizeof entry.ResourceName &&
                    ::strnlen(entry.ShortcutName, sizeof entry.ShortcutName) < sizeof entry.ShortcutName);
        }
        ChecksumRecord(&Manifest);
        ChecksumEntries(&Manifest);
    }
    winsim::register_module_resources({nullptr, 0});
    return 0;
}
