// damaged_copy PROGRAM COPY DAMAGE...: a copy of a product's setup.exe with one thing in it
// damaged, found by its bytes: what a download gone wrong hands the user. The program's record
// and payloads are read from it, as the installer reads them, to know those bytes.
//   flip RESOURCE OFFSET BIT   one bit of a payload, OFFSET bytes into it
//   zero RESOURCE              a whole payload turned to zeros
//   size FILE BYTES            the record's entry for FILE claims BYTES as the file's size
//   random SEED                one bit of one of the installed payloads, chosen by SEED
//   resource TYPE NAME OFFSET  the lowest bit of a byte of any resource (NAME a number or a name)
//   renumber TYPE ID NEW       the resource's number in the resource directory changed to NEW
//   shorten TYPE NAME BYTES    the resource's size in its data entry made BYTES smaller
// It says on standard output what it damaged.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/install_data.h"
#include "core/product_record.h"
#include "kernel/module_file.h"
#include "pe/image.h"
#include "pe/little_endian.h"
#include "pe/resource_tree.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "damaged_copy: %s\n", message.c_str());
    return 1;
}

std::string payload_of(const ManifestEntry& entry) {
    DWORD size;
    const BYTE* data = FindOwnResource(entry.ResourceName, RT_RCDATA, &size);
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

const ManifestEntry* entry_named(const std::string& text, bool by_resource) {
    for (int i = 0; i < Manifest.FileCount; ++i) {
        const ManifestEntry& e = Manifest.Entries[i];
        if (text == (by_resource ? e.ResourceName : e.FileName)) return &e;
    }
    return nullptr;
}

// Everywhere `needle` stands in the program: the data the program loads, and in a build
// with debugging information a second copy there, which is damaged alike.
std::vector<std::size_t> find_all(const std::string& program, const std::string& needle) {
    std::vector<std::size_t> found;
    for (std::size_t at = program.find(needle); at != std::string::npos; at = program.find(needle, at + 1))
        found.push_back(at);
    return found;
}

// The resource of this type and name (a number or a name) in the program, or null.
std::optional<pe::Resource> resource_of(const std::string& program, const std::string& type, const std::string& name) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
    const pe::Result<pe::Image> image = pe::read_image(bytes);
    if (!image) return std::nullopt;
    const pe::Result<std::vector<pe::Resource>> resources = pe::read_resources(*image, bytes);
    if (!resources) return std::nullopt;
    auto id_of = [](const std::string& text) {
        return text.find_first_not_of("0123456789") == std::string::npos ? pe::ResourceId::of(std::uint16_t(std::stoul(text)))
                                                                        : pe::ResourceId::from_windows1252(text);
    };
    for (const pe::Resource& r : *resources)
        if (r.type == id_of(type) && r.name == id_of(name)) return r;
    return std::nullopt;
}

// Where `bytes` stand in the program, when they stand there exactly once.
std::optional<std::size_t> only_place_of(const std::string& program, const std::string& bytes) {
    const std::vector<std::size_t> found = find_all(program, bytes);
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

std::string dwords(std::uint32_t a, std::uint32_t b) {
    std::string bytes(8, '\0');
    std::span<std::uint8_t> span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    pe::put32(span, 0, a);
    pe::put32(span, 4, b);
    return bytes;
}

// The damages of the resource section itself, or an empty text for another kind.
std::string damage_resources(std::string& program, int argc, char** argv) {
    const std::string how = argv[3];
    if (argc != 7) return {};
    const std::optional<pe::Resource> found = resource_of(program, argv[4], argv[5]);
    if (!found) return "no resource " + std::string(argv[4]) + "/" + argv[5];
    if (how == "resource") {
        const std::size_t offset = std::strtoul(argv[6], nullptr, 10);
        if (offset >= found->size) return "the resource is shorter than that";
        program[found->file_offset + offset] = char(program[found->file_offset + offset] ^ 1);
        std::printf("resource %s/%s+%zu bit 0\n", argv[4], argv[5], offset);
        return "done";
    }
    if (how == "renumber") {
        // The directory entry of the name: its number, then the offset of its language table,
        // whose high bit marks a table.
        const std::uint32_t number = std::uint32_t(std::stoul(argv[5]));
        std::vector<std::size_t> entries;
        for (std::size_t at : find_all(program, std::string(reinterpret_cast<const char*>(&number), 4)))
            if (at % 4 == 0 && at + 8 <= program.size() && (std::uint8_t(program[at + 7]) & 0x80)) entries.push_back(at);
        if (entries.size() != 1) return "the directory entry is not found once";
        const std::uint32_t renumbered = std::uint32_t(std::stoul(argv[6]));
        std::memcpy(&program[entries.front()], &renumbered, 4);
        std::printf("resource %s/%s renumbered %s\n", argv[4], argv[5], argv[6]);
        return "done";
    }
    if (how == "shorten") {
        const std::optional<std::size_t> entry = only_place_of(program, dwords(found->rva, found->size));
        if (!entry) return "the data entry is not found once";
        const std::uint32_t shorter = found->size - std::uint32_t(std::stoul(argv[6]));
        std::memcpy(&program[*entry + 4], &shorter, 4);
        std::printf("resource %s/%s shortened to %u bytes\n", argv[4], argv[5], unsigned(shorter));
        return "done";
    }
    return {};
}

// Where a payload stands in the program. In the Windows program, the data of its RT_RCDATA
// resource, as the PE reader finds it; in winsim's program (not a PE file) wherever its bytes
// stand.
std::vector<std::size_t> payload_places(const std::string& program, const ManifestEntry& entry,
                                        const std::string& payload) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
    const pe::Result<pe::Image> image = pe::read_image(bytes);
    if (!image) return find_all(program, payload);
    const auto resources = pe::read_resources(*image, bytes);
    if (!resources) return {};
    const pe::ResourceId rcdata = pe::ResourceId::of(10), name = pe::ResourceId::from_windows1252(entry.ResourceName);
    for (const pe::Resource& r : *resources)
        if (r.type == rcdata && r.name == name && program.compare(r.file_offset, r.size, payload) == 0)
            return {static_cast<std::size_t>(r.file_offset)};
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return fail("usage: damaged_copy PROGRAM COPY flip RESOURCE OFFSET BIT | zero RESOURCE | size FILE BYTES | "
                    "random SEED | resource TYPE NAME OFFSET | renumber TYPE ID NEW | shorten TYPE NAME BYTES");
    std::string error;
    if (!winsim::kernel::load_module_file(argv[1], error)) return fail(error);
    if (!LoadProductRecord()) return fail(std::string(argv[1]) + ": the record is damaged already");
    std::ifstream in(argv[1], std::ios::binary);
    std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (program.empty()) return fail(std::string("cannot read ") + argv[1]);
    const std::string how = argv[3];

    if (how == "resource" || how == "renumber" || how == "shorten") {
        const std::string said = damage_resources(program, argc, argv);
        if (said != "done") return fail(said.empty() ? "unknown damage " + how : said);
    } else if (how == "size" && argc == 6) {
        const ManifestEntry* entry = entry_named(argv[4], false);
        if (!entry) return fail(std::string("no entry for ") + argv[4]);
        // The record stores the entry's numbers together, its CRC among them: found only there.
        const StoredEntryNumbers numbers = {entry->Flags, entry->UncompressedSize, entry->CompressedSize, entry->PayloadCrc};
        std::string bytes(reinterpret_cast<const char*>(&numbers), sizeof numbers);
        std::vector<std::size_t> found = find_all(program, bytes);
        if (found.empty()) return fail("the entry is not in the program");
        DWORD size = DWORD(std::strtoul(argv[5], nullptr, 10));
        for (std::size_t at : found)
            std::memcpy(&program[at + offsetof(StoredEntryNumbers, UncompressedSize)], &size, sizeof size);
        std::printf("%s claims %u bytes\n", argv[4], unsigned(size));
    } else {
        const ManifestEntry* entry = nullptr;
        std::size_t offset = 0;
        int bit = 0;
        if ((how == "flip" && argc == 7) || (how == "zero" && argc == 5)) {
            entry = entry_named(argv[4], true);
            if (how == "flip") {
                offset = std::strtoul(argv[5], nullptr, 10);
                bit = std::atoi(argv[6]) & 7;
            }
        } else if (how == "random" && argc == 5) {
            std::mt19937 random(std::uint32_t(std::strtoul(argv[4], nullptr, 10)));
            DWORD total = 0;
            for (int i = 0; i < Manifest.FileCount; ++i) total += Manifest.Entries[i].CompressedSize;
            DWORD pick = random() % total;
            for (int i = 0; entry == nullptr; ++i) {
                const ManifestEntry& e = Manifest.Entries[i];
                if (pick < e.CompressedSize) entry = &e;
                else pick -= e.CompressedSize;
            }
            offset = pick;
            bit = int(random() % 8);
        } else {
            return fail("unknown damage " + how);
        }
        if (!entry) return fail(std::string("no payload ") + argv[4]);
        const std::string payload = payload_of(*entry);
        std::vector<std::size_t> found = payload_places(program, *entry, payload);
        if (found.empty()) return fail(std::string("the payload ") + entry->ResourceName + " is not in the program");
        if (offset >= payload.size()) return fail("the payload is shorter than that");
        for (std::size_t at : found) {
            if (how == "zero")
                std::fill_n(program.begin() + std::ptrdiff_t(at), payload.size(), '\0');
            else
                program[at + offset] = char(program[at + offset] ^ (1 << bit));
        }
        if (how == "zero")
            std::printf("%s zeroed\n", entry->ResourceName);
        else
            std::printf("%s+%zu bit %d\n", entry->ResourceName, offset, bit);
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(program.data(), std::streamsize(program.size()));
    if (!out) return fail(std::string("cannot write ") + argv[2]);
    out.close();
    return 0;
}
