// The check before the first page: the CRC-32 the build records, the record's checksums and
// the payloads against them. A damaged byte anywhere they cover is found.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/crc32.h"
#include "core/install_data.h"
#include "core/record_checksum.h"
#include "scratch_machine.h"
#include "test_payloads.h"

namespace {

ManifestEntry TestEntries[6];

InstallManifest MakeManifest() {
    TestEntries[0] = TestEntry("Swxremov.exe", 0x12, AddTestPayload("UINSTALL", 20000, 1));
    TestEntries[1] = TestEntry("Sweeplux.exe", 0x11, AddTestPayload("PROGRAM", 150000, 2));
    TestEntries[2] = TestEntry("Swxguide.txt", 0x11, AddTestPayload("README", 3000, 3));
    TestEntries[3] = TestEntry("Settings.dat", 0x01, AddTestPayload("SETTINGS", 2000, 4));
    TestEntries[4] = TestEntry("Empty.txt", 0x01, AddTestPayload("EMPTY", 0, 5));
    // Past FileCount: never installed, never read.
    TestEntries[5] = TestEntry("Unused.bin", 0x01, AddTestPayload("UNUSED", 10, 6));
    std::strcpy(TestEntries[5].ResourceName, "NOSUCHRES");
    return TestManifest(TestEntries, 5, 2);
}

}  // namespace

InstallManifest Manifest = MakeManifest();

namespace {

std::uint32_t ZlibCrc(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t length) {
    return std::uint32_t(crc32(0, bytes.data() + from, uInt(length)));
}

TEST(Crc32, IsTheCrcOfZlibAndPngInWholeAndInParts) {
    const char check[] = "123456789";
    EXPECT_EQ(Crc32(0, reinterpret_cast<const BYTE*>(check), 9), 0xCBF43926u) << "the published check value";
    EXPECT_EQ(Crc32(0, nullptr, 0), 0u);
    std::mt19937 random(19);
    std::vector<std::uint8_t> bytes(70000);
    for (auto& b : bytes) b = std::uint8_t(random());
    // Every alignment and every tail length of the eight-byte steps, short and long runs.
    for (std::size_t from : {0, 1, 2, 3, 5, 7}) {
        for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 1000, 65536}) {
            SCOPED_TRACE(testing::Message() << from << "+" << length);
            EXPECT_EQ(Crc32(0, bytes.data() + from, DWORD(length)), ZlibCrc(bytes, from, length));
        }
    }
    const DWORD first = Crc32(0, bytes.data(), 12345);
    EXPECT_EQ(Crc32(first, bytes.data() + 12345, DWORD(bytes.size() - 12345)), ZlibCrc(bytes, 0, bytes.size()));
}

// Each field the checksums cover, changed by one bit, changes its checksum.
TEST(RecordChecksum, EveryFieldOfTheRecordAndItsEntriesIsCovered) {
    ManifestEntry entries[5];
    std::memcpy(entries, TestEntries, sizeof entries);
    InstallManifest record = Manifest;
    record.Entries = entries;
    const DWORD recordCrc = ChecksumRecord(&record);
    const DWORD entriesCrc = ChecksumEntries(&record);
    ASSERT_EQ(recordCrc, Manifest.RecordCrc);
    ASSERT_EQ(entriesCrc, Manifest.EntriesCrc);

    struct Field {
        const char* name;
        void* address;
        bool in_entries;
    };
    const Field fields[] = {
        {"ProductName", &record.ProductName[0], false},
        {"ProductVersion end", &record.ProductVersion[9], false},
        {"Tagline", &record.Tagline[30], false},
        {"PublisherName", &record.PublisherName[19], false},
        {"WebPage", &record.WebPage[59], false},
        {"FileTimestamp", &record.FileTimestamp.wMilliseconds, false},
        {"FileCount", &record.FileCount, false},
        {"ShortcutCount", &record.ShortcutCount, false},
        {"FileName", &entries[4].FileName[23], true},
        {"Flags", &entries[0].Flags, true},
        {"ResourceName", &entries[2].ResourceName[0], true},
        {"ShortcutName", &entries[1].ShortcutName[5], true},
        {"UncompressedSize", reinterpret_cast<char*>(&entries[3].UncompressedSize) + 3, true},
        {"CompressedSize", &entries[2].CompressedSize, true},
        {"PayloadCrc", &entries[4].PayloadCrc, true},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        BYTE* byte = static_cast<BYTE*>(f.address);
        *byte ^= 0x10;
        EXPECT_NE(f.in_entries ? ChecksumEntries(&record) : ChecksumRecord(&record),
                  f.in_entries ? entriesCrc : recordCrc);
        *byte ^= 0x10;
    }
    // The entries past the count are not the program's.
    EXPECT_EQ(EntriesInUse(&record), 5);
    record.ShortcutCount = 6;
    EXPECT_EQ(EntriesInUse(&record), 6);
    record.FileCount = -3;
    record.ShortcutCount = -1;
    EXPECT_EQ(EntriesInUse(&record), 0);
}

class VerifyInstallDataTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestPayloads(); }
    void TearDown() override {
        std::memcpy(TestEntries, saved_, sizeof saved_);
        RegisterTestPayloads();
    }
    ManifestEntry saved_[6] = {TestEntries[0], TestEntries[1], TestEntries[2],
                               TestEntries[3], TestEntries[4], TestEntries[5]};
    ScratchMachine machine;
};

TEST_F(VerifyInstallDataTest, TheBuildsRecordAndPayloadsPass) {
    EXPECT_TRUE(VerifyInstallData());
    EXPECT_NE(FindPayload(1), nullptr);
    EXPECT_EQ(FindPayload(5), nullptr) << "no resource of that name";
}

TEST_F(VerifyInstallDataTest, ADamagedByteOfAnyPayloadIsFound) {
    std::mt19937 random(20);
    for (int flip = 0; flip < 40; ++flip) {
        const int index = int(random() % 4);
        ManifestEntry& entry = TestEntries[index];
        BYTE* stream = const_cast<BYTE*>(FindPayload(index));
        ASSERT_NE(stream, nullptr);
        const DWORD at = random() % entry.CompressedSize;
        const BYTE bit = BYTE(1u << (random() % 8));
        SCOPED_TRACE(testing::Message() << entry.ResourceName << "+" << at << " bit " << int(bit));
        stream[at] ^= bit;
        EXPECT_FALSE(VerifyInstallData());
        stream[at] ^= bit;
    }
    EXPECT_TRUE(VerifyInstallData());
}

// A size, CRC or name of an entry that no longer matches its payload is found by the
// record's checksum; the payload's size by the look-up itself as well.
TEST_F(VerifyInstallDataTest, ARecordThatNoLongerMatchesItsPayloadsIsFound) {
    struct Change {
        const char* what;
        void (*apply)(ManifestEntry& entry);
        bool found_by_lookup;
    };
    const Change changes[] = {
        {"an output size far too large", [](ManifestEntry& e) { e.UncompressedSize = 300000000; }, false},
        {"a stream size one short", [](ManifestEntry& e) { e.CompressedSize -= 1; }, true},
        {"a stream size one long", [](ManifestEntry& e) { e.CompressedSize += 1; }, true},
        {"another CRC", [](ManifestEntry& e) { e.PayloadCrc ^= 1; }, false},
        {"another resource", [](ManifestEntry& e) { std::strcpy(e.ResourceName, "SETTINGS"); }, true},
        {"a resource that is missing", [](ManifestEntry& e) { std::strcpy(e.ResourceName, "NOSUCHRES"); }, true},
        {"an entry past the count", [](ManifestEntry& e) { (&e)[3].UncompressedSize = 1; }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(TestEntries[2]);
        EXPECT_EQ(VerifyInstallData(), std::strcmp(c.what, "an entry past the count") == 0);
        EXPECT_EQ(FindPayload(2) == nullptr, c.found_by_lookup);
        std::memcpy(TestEntries, saved_, sizeof saved_);
        ASSERT_TRUE(VerifyInstallData());
    }
}

}  // namespace

namespace {

// Entries that name the resource of the entry before them hold its next stretches, as the
// LZMA codec's parts do: found one after the other, and only while together they fill the
// resource exactly, so that no byte of it goes unchecked.
TEST_F(VerifyInstallDataTest, EntriesSharingAResourceMustFillIt) {
    const DWORD whole = TestEntries[1].CompressedSize;
    const BYTE* resource = FindPayload(1);
    ASSERT_NE(resource, nullptr);
    auto share = [&](DWORD first, DWORD second) {
        std::strcpy(TestEntries[2].ResourceName, TestEntries[1].ResourceName);
        std::strcpy(TestEntries[3].ResourceName, TestEntries[1].ResourceName);
        TestEntries[1].CompressedSize = first;
        TestEntries[2].CompressedSize = second;
        TestEntries[3].CompressedSize = whole - first - second;
    };
    share(1000, 2000);
    EXPECT_EQ(FindPayload(1), resource);
    EXPECT_EQ(FindPayload(2), resource + 1000);
    EXPECT_EQ(FindPayload(3), resource + 3000);
    EXPECT_EQ(FindPayload(2), resource + 1000) << "found again out of order";

    share(1000, 2000);
    TestEntries[3].CompressedSize -= 1;  // the resource's last byte left to no entry
    EXPECT_EQ(FindPayload(1), resource);
    EXPECT_EQ(FindPayload(3), nullptr);
    TestEntries[3].CompressedSize += 2;  // a part past the resource's end
    EXPECT_EQ(FindPayload(3), nullptr);
    EXPECT_EQ(FindPayload(2), resource + 1000) << "the parts before the last are found as they are";
}

}  // namespace
