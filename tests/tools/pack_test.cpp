// tarrowin-pack: every broken manifest constraint stops it with a message naming the
// constraint; a sound description gives streams that decode to the files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <tuple>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "banner_font.h"
#include "bitmap_file.h"
#include "build_texts.h"
#include "default_banner.h"
#include "pack_error.h"
#include "page_font.h"
#include "picture_rules.h"
#include "product_pack.h"
#include "liblzma_reference.h"
#include "program_info.h"
#include "reference_decoder.h"

namespace {

struct EntryText {
    std::string file, flags, resource, shortcut, source;
};

std::vector<EntryText> sound_entries() {
    return {
        {"Remove.exe", "ENTRY_TO_WINDOWS_DIR | ENTRY_ALWAYS_WRITE", "UINSTALL", "Uninstall", "a.bin"},
        {"Update.exe", "0x11", "UPDATER", "Update", "b.bin"},
        {"Prog.exe", "0x11", "PROGRAM", "Prog", "a.bin"},
        {"Prog.hlp", "0x11", "HELPFILE", "Help", "b.bin"},
        {"ReadMe.txt", "ENTRY_IN_PROGRAM_DIR", "README", "Read Me", "a.bin"},
        {"Extra.dat", "0x11", "EXTRA", "-", "b.bin"},
    };
}

struct Description {
    std::map<std::string, std::string> product = {
        {"name", "Gadget"},
        {"version", "1.0"},
        {"tagline", "Small and handy"},
        {"publisher", "Example Works"},
        {"web_page", "http://www.example.example/"},
        {"file_timestamp", "2005-11-28 03:06:00.000"},
        {"file_count", "6"},
        {"shortcut_count", "5"},
        {"support_email", "help@example.example"},
        {"home_page", "http://www.example.example"},
    };
    std::vector<EntryText> entries = sound_entries();

    std::string text() const {
        std::string out = "; test product\n[product]\n";
        for (const auto& [key, value] : product) out += key + " = " + value + "\n";
        for (const EntryText& e : entries)
            out += "\n[entry]\nfile = " + e.file + "\nflags = " + e.flags +
                   (e.resource.empty() ? "" : "\nresource = " + e.resource) + "\nshortcut = " + e.shortcut +
                   "\nsource = " + e.source + "\n";
        return out;
    }
};

const std::string sources_a = "Hello, hello, hello: a small file that repeats itself, itself, itself.";
const std::string sources_b(3000, 'x');

const std::string licence = "Use it kindly.\r\n";
const std::string art_dir = TARROWIN_SOURCE_DIR "/resources/art";
// The default banner's letters, as the build draws them into the kit.
const std::string banner_font = TARROWIN_BINARY_DIR "/lib/tarrowin/resources/banner-font.bin";

// The banner the build draws for `publisher` with the kit's letters.
std::string default_banner(const std::string& band, const std::string& publisher) {
    return pack::draw_default_banner(band, pack::read_banner_font(*pack::read_host_file(banner_font)), publisher);
}

// The description and its files in memory; the default pictures from the tree.
pack::FileReader memory_reader(const std::string& ini, std::map<std::string, std::string> more = {}) {
    return [ini, more](const std::string& path) -> std::optional<std::string> {
        if (path == "dir/product.ini") return ini;
        if (path == "dir/a.bin") return sources_a;
        if (path == "dir/b.bin") return sources_b;
        if (path == "dir/LICENSE.txt") return licence;
        if (auto found = more.find(path); found != more.end()) return found->second;
        if (path.rfind(art_dir, 0) == 0 || path == banner_font) return pack::read_host_file(path);
        return std::nullopt;
    };
}

pack::PackOptions options(unsigned threads = 0) {
    pack::PackOptions o;
    o.art_dir = art_dir;
    o.banner_font = banner_font;
    o.threads = threads;
    return o;
}

pack::PackOutput pack_memory(const std::string& ini, std::map<std::string, std::string> more = {},
                             unsigned threads = 0) {
    return pack::pack_product("dir/product.ini", options(threads), memory_reader(ini, std::move(more)));
}

// An entry of the record as "name, flags, resource, shortcut, size, stored size, crc".
std::string entry_text(const ManifestEntry& e) {
    char text[512];
    std::snprintf(text, sizeof text, "%s, 0x%x, %s, %s, %u, %u, 0x%x", e.FileName, unsigned(e.Flags), e.ResourceName,
                  e.ShortcutName, unsigned(e.UncompressedSize), unsigned(e.CompressedSize), unsigned(e.PayloadCrc));
    return text;
}

// The record's file time as "{year, month, day of the week, day, hour, minute, second, ms}".
std::string time_of(const pack::ProductRecord& record) {
    const SYSTEMTIME& t = record.head.FileTimestamp;
    std::string text;
    for (WORD field : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        text += (text.empty() ? "{" : ", ") + std::to_string(field);
    return text + "}";
}

std::string pack_error(const std::string& ini, std::map<std::string, std::string> more = {}) {
    try {
        pack_memory(ini, std::move(more));
    } catch (const pack::PackError& e) {
        return e.what();
    }
    return "(packed without error)";
}

std::string pack_error(const Description& d) { return pack_error(d.text()); }

// The number of the first line of `text` that reads `line`, or 0.
int line_of(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::string read;
    for (int number = 1; std::getline(in, read); ++number)
        if (read == line) return number;
    return 0;
}

// Every message names the description, the line where the publisher wrote the faulty value
// and its key as they spelled it, never a field of the record or a generated file.
TEST(PackConstraints, EachBrokenConstraintStopsThePackWithItsNameAtTheKeysLine) {
    struct Case {
        const char* what;
        std::function<void(Description&)> breaks;
        std::string line;     // the line of the description the message points to; empty: the last
        std::string message;  // a regular expression for the message after "dir/product.ini:LINE: "
    } cases[] = {
        {"product name of 20 characters", [](Description& d) { d.product["name"] = std::string(20, 'N'); },
         "name = NNNNNNNNNNNNNNNNNNNN", "text too long: name \"N+\" has 20 characters; at most 19 fit"},
        {"version of 10 characters", [](Description& d) { d.product["version"] = "1.0.0.0.99"; },
         "version = 1.0.0.0.99", "text too long: version \"1.0.0.0.99\" has 10 characters; at most 9 fit"},
        {"a version led by a v", [](Description& d) { d.product["version"] = "v2.1"; }, "version = v2.1",
         "version starts with a \"v\": version \"v2.1\": the pages put a \"v\" before the version themselves "
         "\\(\"Gadget v2.1\"\\), so write version = 2.1"},
        {"tagline of 60 characters", [](Description& d) { d.product["tagline"] = std::string(60, 't'); },
         "tagline = " + std::string(60, 't'), "text too long: tagline .* has 60 characters; at most 59 fit"},
        {"publisher of 20 characters", [](Description& d) { d.product["publisher"] = std::string(20, 'p'); },
         "publisher = " + std::string(20, 'p'), "text too long: publisher .*"},
        {"web page of 60 characters", [](Description& d) { d.product["web_page"] = std::string(60, 'w'); },
         "web_page = " + std::string(60, 'w'), "text too long: web_page .*"},
        {"file path of 260 characters", [](Description& d) { d.entries[1].file = std::string(256, 'f') + ".exe"; },
         "file = " + std::string(256, 'f') + ".exe", "text too long: file \"f+.*\" has 260 characters; at most 259 fit"},
        {"resource name of 16 characters", [](Description& d) { d.entries[2].resource = std::string(16, 'R'); },
         "resource = RRRRRRRRRRRRRRRR", "text too long: resource .*"},
        {"shortcut name of 20 characters", [](Description& d) { d.entries[3].shortcut = std::string(20, 's'); },
         "shortcut = ssssssssssssssssssss", "text too long: shortcut .*"},
        {"more shortcuts than files", [](Description& d) { d.product["shortcut_count"] = "6"; d.product["file_count"] = "5"; },
         "shortcut_count = 6", "shortcut count above file count: shortcut_count 6 exceeds file_count 5"},
        {"more shortcuts than entries, the file count left out",
         [](Description& d) { d.product["shortcut_count"] = "7"; d.product.erase("file_count"); },
         "shortcut_count = 7",
         "shortcut count above file count: shortcut_count 7 exceeds the 6 entries \\(file_count left out: every "
         "entry\\)"},
        {"more files than entries", [](Description& d) { d.product["file_count"] = "7"; },
         "file_count = 7", "file count above entries: file_count 7 exceeds the 6 entries"},
        {"read-me left out", [](Description& d) { d.product["file_count"] = "4"; d.product["shortcut_count"] = "4"; },
         "file_count = 4", "read-me entry not installed: file_count 4 leaves out entry 4, .*"},
        // A count the publisher never wrote is not named as if they had.
        {"four entries, no counts", [](Description& d) {
             d.entries.resize(4);
             d.product.erase("file_count");
             d.product.erase("shortcut_count");
         },
         "",  // the description's last line
         "read-me entry missing: the description has 4 entries; a product needs at least 5: entry 0 is the "
         "uninstaller and entry 4 the read-me file"},
        {"two display icons", [](Description& d) {
             d.entries[2].flags = "ENTRY_IN_PROGRAM_DIR | ENTRY_DISPLAY_ICON";
             d.entries[3].flags = "ENTRY_IN_PROGRAM_DIR | ENTRY_DISPLAY_ICON | ENTRY_ALWAYS_WRITE";
         },
         "flags = ENTRY_IN_PROGRAM_DIR | ENTRY_DISPLAY_ICON | ENTRY_ALWAYS_WRITE",
         "display icon named twice: entry 3 \\(Prog.hlp\\) and entry 2 \\(Prog.exe\\) both hold ENTRY_DISPLAY_ICON; "
         "the list of programs shows one icon for the product"},
        {"a display icon never installed", [](Description& d) {
             d.product["file_count"] = "5";
             d.entries[5].flags = "0x31";
         },
         "flags = 0x31",
         "display icon not installed: entry 5 \\(Extra.dat\\) holds ENTRY_DISPLAY_ICON but lies beyond file_count 5, "
         "so it is never installed"},
        {"uninstaller in the program folder", [](Description& d) { d.entries[0].flags = "0x11"; }, "flags = 0x11",
         "uninstaller not in the Windows folder: entry 0 \\(Remove.exe\\) is the uninstaller; its flags must hold "
         "ENTRY_TO_WINDOWS_DIR"},
        {"read-me in the Windows folder", [](Description& d) { d.entries[4].flags = "ENTRY_TO_WINDOWS_DIR"; },
         "flags = ENTRY_TO_WINDOWS_DIR", "read-me not in the program folder: entry 4 \\(ReadMe.txt\\) .*"},
        {"both folders", [](Description& d) { d.entries[2].flags = "0x13"; }, "flags = 0x13",
         "destination not exactly one folder: entry 2 \\(Prog.exe\\): its flags must hold exactly one of .*"},
        {"neither folder", [](Description& d) { d.entries[5].flags = "ENTRY_ALWAYS_WRITE"; },
         "flags = ENTRY_ALWAYS_WRITE", "destination not exactly one folder: entry 5 \\(Extra.dat\\): .*"},
        {"resource named twice", [](Description& d) { d.entries[5].resource = "program"; }, "resource = program",
         "resource name used twice: entry 5 \\(Extra.dat\\): resource \"program\" is named by an earlier entry too"},
        {"resource name with a space", [](Description& d) { d.entries[1].resource = "UP DATER"; },
         "resource = UP DATER", "resource name not usable: entry 1 \\(Update.exe\\): resource \"UP DATER\"; .*"},
        // The installer's licence text is a resource of that name already.
        {"resource named as the licence", [](Description& d) { d.entries[5].resource = "License"; },
         "resource = License",
         "resource name taken by the installer: entry 5 \\(Extra.dat\\): resource \"License\" is the name of the "
         "installer's licence text; choose another"},
        {"product name with a colon", [](Description& d) { d.product["name"] = "Gad:get"; }, "name = Gad:get",
         "product name not a file name: name \"Gad:get\" holds the character ':'.*"},
        {"product name of a device", [](Description& d) { d.product["name"] = "Aux"; }, "name = Aux",
         "product name not a file name: .* is the name of a device.*"},
        {"product name ending in a dot", [](Description& d) { d.product["name"] = "Gadget."; }, "name = Gadget.",
         "product name not a file name: .* ends with a space or a dot.*"},
        {"file path that climbs out of its folder", [](Description& d) { d.entries[3].file = "..\\Prog.hlp"; },
         "file = ..\\Prog.hlp",
         "file path not valid: entry 3 \\(...Prog.hlp\\): file .* holds the level '..', which names no folder of its own"},
        {"shortcut name with a slash", [](Description& d) { d.entries[4].shortcut = "Read/Me"; },
         "shortcut = Read/Me", "shortcut name not a file name: entry 4 \\(ReadMe.txt\\): shortcut \"Read/Me\" .*"},
        {"32768 entries", [](Description& d) {
             for (int i = 0; i < 32762; ++i) d.entries.push_back({"F" + std::to_string(i), "1", "R" + std::to_string(i), "-", "a.bin"});
             d.product.erase("file_count");
         },
         "file = F32761",
         "too many entries: 32768 entries; an installer counts at most 32767 files"},
        {"a negative shortcut count", [](Description& d) { d.product["shortcut_count"] = "-30000"; },
         "shortcut_count = -30000", "count below zero: shortcut_count -30000 is negative; .*"},
        {"a negative file count", [](Description& d) { d.product["file_count"] = "-2"; }, "file_count = -2",
         "count below zero: file_count -2 is negative; .*"},
        {"a \"-\" shortcut inside the shortcut range", [](Description& d) { d.entries[2].shortcut = "-"; },
         "shortcut = -",
         "no shortcut name inside the shortcut range: entry 2 \\(Prog.exe\\) is among the first 5 entries, "
         "which get a shortcut each, but its shortcut is \"-\"; name the shortcut or lower shortcut_count"},
        {"one file name twice in the program folder, in another case", [](Description& d) { d.entries[5].file = "pROG.exe"; },
         "file = pROG.exe",
         "file name used twice in one folder: entry 5 \\(pROG.exe\\) and entry 2 \\(Prog.exe\\) are both "
         "written into the program folder; names differing only in case are the same file there"},
        // The installer writes names through the ANSI code page, which differs between Windows
        // languages: an accented name could arrive as another letter, or two as one.
        {"an accented file name", [](Description& d) {
             d.entries[3].file = "Caf\xc3\xa9.txt";
             d.entries[5].file = "CAF\xc3\x89.TXT";
         },
         "file = Caf\xc3\xa9.txt", "file path not valid: entry 3 .* holds '\xc3\xa9', which is not printable ASCII: .*"},
        // Each file is decoded into its name with ".partial" added, so "Prog.exe.partial" would
        // be replaced by Prog.exe's part.
        {"a file named as another's part", [](Description& d) { d.entries[5].file = "Prog.exe.PARTIAL"; },
         "file = Prog.exe.PARTIAL",
         "file name taken by the installer: entry 5 \\(Prog.exe.PARTIAL\\): a name ending in \".partial\" is "
         "that of a file the installer is still writing; choose another"},
        {"a file named as the log", [](Description& d) { d.entries[5].file = "remove.LOG"; d.entries[5].flags = "0x02"; },
         "file = remove.LOG",
         "file name taken by the installer: entry 5 \\(remove.LOG\\): the installation's log has this name in the "
         "Windows folder, beside the uninstaller Remove.exe; choose another"},
        {"publisher that makes no folder", [](Description& d) { d.product["publisher"] = "Gad:Soft"; },
         "publisher = Gad:Soft",
         "folder name not a file name: folder_base \\(made from the publisher; give folder_base to choose "
         "another\\) \"\\{ProgramFiles\\}\\\\Gad:Soft\": folder \"Gad:Soft\" holds the character ':'"},
        {"folder base without a drive", [](Description& d) { d.product["folder_base"] = "Programs"; },
         "folder_base = Programs", "folder not a full path: folder_base \"Programs\" must start with a drive, .*"},
        {"a folder base that runs on from the Program Files mark",
         [](Description& d) { d.product["folder_base"] = "{ProgramFiles}Works"; }, "folder_base = {ProgramFiles}Works",
         "folder not a full path: folder_base \"\\{ProgramFiles\\}Works\" must start with a drive, a colon and a "
         "backslash, or with \\{ProgramFiles\\}\\\\, and name a folder below it"},
        {"a folder base in Program Files with an empty level",
         [](Description& d) { d.product["folder_base"] = "{ProgramFiles}\\\\Works"; },
         "folder_base = {ProgramFiles}\\\\Works", "folder name not a file name: folder_base .*"},
        {"publisher key ending in a backslash", [](Description& d) { d.product["publisher_key"] = "Software\\"; },
         "publisher_key = Software\\",
         "registry path malformed: publisher_key \"Software\\\\\" holds an empty key name .*"},
        {"version key suffix without its backslash", [](Description& d) { d.product["version_key_suffix"] = "Gadget"; },
         "version_key_suffix = Gadget", "registry path malformed: version_key_suffix \"Gadget\" starts with '\\\\'"},
        {"footer line too long", [](Description& d) { d.product["footer_line"] = std::string(60, 'f'); },
         "footer_line = " + std::string(60, 'f'),
         "text too long: footer_line \"f+\" has 60 characters; at most 59 fit"},
        {"support address too long", [](Description& d) { d.product["support_email"] = std::string(64, 'e'); },
         "support_email = " + std::string(64, 'e'),
         "text too long: support_email .* has 64 characters; at most 63 fit"},
        {"a date that does not exist", [](Description& d) { d.product["file_timestamp"] = "2005-02-29 03:06:00"; },
         "file_timestamp = 2005-02-29 03:06:00", "timestamp not a valid time: .*"},
        {"an unknown codec", [](Description& d) { d.product["codec"] = "zip"; }, "codec = zip",
         "unknown codec: codec 'zip' is none of lzhuf \\(the default\\) and lzma"},
        {"missing source", [](Description& d) { d.entries[2].source = "none.bin"; }, "source = none.bin",
         "payload source unreadable: entry 2 \\(Prog.exe\\) reads 'dir/none.bin'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Description d;
        c.breaks(d);
        const std::string text = d.text();
        const int line = c.line.empty() ? static_cast<int>(std::count(text.begin(), text.end(), '\n'))
                                        : line_of(text, c.line);
        const std::string message = pack_error(text);
        const std::string place = "dir/product.ini:" + std::to_string(line) + ": ";
        ASSERT_NE(line, 0) << c.line;
        EXPECT_EQ(message.substr(0, place.size()), place) << message;
        EXPECT_TRUE(std::regex_match(message.substr(std::min(place.size(), message.size())), std::regex(c.message)))
            << message;
    }
}

// liblzma's decoding of `size` bytes from an LZMA product's stream, by the properties its
// header gives and a window of those bytes.
codec_test::LiblzmaDecoding LiblzmaDecodeOfStream(const std::string& stream, std::size_t size) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    codec_test::LzmaSettings settings = codec_test::read_stream_header(bytes).settings;
    settings.dictionary = std::uint32_t(size);
    return codec_test::liblzma_decode(bytes.subspan(6), settings, size);
}

// An LZMA product's files are parts of one stream in one resource: every entry names it, each
// with the size of its part, and the parts together are the stream of the files in order.
TEST(PackOutput, AnLzmaProductHasOneStreamInOneResource) {
    Description d;
    d.product["codec"] = "lzma";
    for (EntryText& e : d.entries) e.resource.clear();
    pack::PackOutput out = pack_memory(d.text());
    EXPECT_EQ(out.codec, "lzma");
    ASSERT_EQ(out.payloads.size(), 1u);
    EXPECT_EQ(out.payloads[0].resource_name, "PAYLOADS");
    const std::string& stream = out.files.at("PAYLOADS.lzma");
    EXPECT_EQ(out.payloads[0].compressed_size, stream.size());
    EXPECT_EQ(out.files.count("UINSTALL.lzh") + out.files.count("FILE0.lzh"), 0u);

    // The record: each entry names PAYLOADS with its sizes and the CRC of its part, as zlib
    // computes it; the parts add up to the stream.
    std::uint64_t parts = 0, sizes = 0;
    int entries = 0;
    for (const ManifestEntry& entry : out.record.entries) {
        EXPECT_STREQ(entry.ResourceName, "PAYLOADS");
        sizes += entry.UncompressedSize;
        const std::uint64_t part = entry.CompressedSize;
        ASSERT_LE(parts + part, stream.size());
        EXPECT_EQ(entry.PayloadCrc, crc32(0, reinterpret_cast<const Bytef*>(stream.data() + parts), uInt(part)))
            << "entry " << entries;
        parts += part;
        ++entries;
    }
    EXPECT_EQ(entries, 6);
    EXPECT_EQ(parts, stream.size());
    std::string files;
    for (const EntryText& e : d.entries) files += e.source == "a.bin" ? sources_a : sources_b;
    EXPECT_EQ(sizes, files.size());

    const codec_test::LiblzmaDecoding decoded = LiblzmaDecodeOfStream(stream, files.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(std::string(decoded.bytes.begin(), decoded.bytes.end()), files);
}

// A description switched to the LZMA codec may keep its entries' resource names: each is
// said to go unused, and every entry names the one resource of the stream.
TEST(PackDescription, ResourceNamesOfAnLzmaProductWarnThatTheyGoUnused) {
    Description d;
    d.product["codec"] = "lzma";
    const pack::PackOutput out = pack_memory(d.text());
    ASSERT_EQ(out.warnings.size(), 6u);
    EXPECT_TRUE(std::regex_match(out.warnings[0], std::regex("dir/product.ini:\\d+: warning: entry 0 \\(Remove.exe\\) names "
                                                             "resource \"UINSTALL\", which the LZMA codec leaves "
                                                             "unused: every file is a part of one stream in the "
                                                             "resource PAYLOADS")))
        << out.warnings[0];
    ASSERT_EQ(out.payloads.size(), 1u);
    EXPECT_EQ(out.payloads[0].resource_name, "PAYLOADS");
    for (const ManifestEntry& entry : out.record.entries) EXPECT_STREQ(entry.ResourceName, "PAYLOADS");
}

TEST(PackConstraints, ShortcutNamesPastTheShortcutCountAreNeverChecked) {
    Description d;
    d.entries[5].shortcut = "a/b:c";  // entry 5 gets no shortcut
    EXPECT_EQ(pack_error(d), "(packed without error)");
}

TEST(PackDescription, MalformedLinesNameTheirLine) {
    const struct {
        std::string ini;
        std::string message;
    } cases[] = {
        {"[product]\nname = A\ncolour = red\n", "dir/product.ini:3: unknown key 'colour' in [product]"},
        {"[product]\nname = A\nname = B\n", "dir/product.ini:3: 'name' is given twice"},
        {"name = A\n", "dir/product.ini:1: 'name' stands before any section"},
        {"[product]\n[extra]\n", "dir/product.ini:2: unknown section [extra]"},
        {"[product]\nname = A\n\n[entry]\nfile = x\n", "dir/product.ini:4: [entry] lacks 'flags'"},
        {"[product]\nname = A\n", "dir/product.ini:2: [product] lacks 'version'"},
        {"[product]\nfile_count = six\n", "dir/product.ini:2: file_count is not a number: 'six'"},
        {"[product]\nfile_count = 0x10\n", "dir/product.ini:2: file_count is not a number: '0x10'"},
        {"[product]\nshortcut_count = 5 files\n", "dir/product.ini:2: shortcut_count is not a number: '5 files'"},
        {"[product]\nfile_count = 99999999999999999999\n",
         "dir/product.ini:2: file_count is too large: '99999999999999999999'"},
        {"[entry]\nflags = 0x1G\n", "dir/product.ini:2: flags is not a number: '0x1G'"},
        {"[entry]\nflags = 0x100000000\n", "dir/product.ini:2: flags out of range: '0x100000000'"},
        {"[product]\nfile_timestamp = 2004-06-15 14:41:20 nonsense here\n",
         "dir/product.ini:2: file_timestamp must read YYYY-MM-DD HH:MM:SS[.mmm], not '2004-06-15 14:41:20 nonsense "
         "here'"},
        {"[product]\nfile_timestamp = 2004-6-15 14:41:20\n",
         "dir/product.ini:2: file_timestamp must read YYYY-MM-DD HH:MM:SS[.mmm], not '2004-6-15 14:41:20'"},
        {"[product]\nfile_timestamp = 2004-06-15 14:41:20.\n",
         "dir/product.ini:2: file_timestamp must read YYYY-MM-DD HH:MM:SS[.mmm], not '2004-06-15 14:41:20.'"},
        {"[product]\nfile_timestamp = 2004-06-15 14:41:20.1234\n",
         "dir/product.ini:2: file_timestamp must read YYYY-MM-DD HH:MM:SS[.mmm], not '2004-06-15 14:41:20.1234'"},
        // A NUL would end the text where the installer reads it, silently dropping the rest.
        {std::string("[product]\nname = A\npublisher_key = Software\\Robco\0\\Evil\n", 54),
         "dir/product.ini:3: the line holds a NUL byte; a description is text"},
        {std::string("[product]\n; a comment \0\n", 25), "dir/product.ini:2: the line holds a NUL byte; a description is text"},
        {"[entry]\nflags = ENTRY_IN_PROGRAM_DIR | ENTRY_SOMEWHERE\n",
         "dir/product.ini:2: unknown flag 'ENTRY_SOMEWHERE': the flags are ENTRY_IN_PROGRAM_DIR, "
         "ENTRY_TO_WINDOWS_DIR, ENTRY_ALWAYS_WRITE, ENTRY_DISPLAY_ICON, or a number"},
        {"[entry]\nflags =\n",
         "dir/product.ini:2: flags is empty: an entry needs ENTRY_IN_PROGRAM_DIR or ENTRY_TO_WINDOWS_DIR, joined "
         "with '|' (the flags are ENTRY_IN_PROGRAM_DIR, ENTRY_TO_WINDOWS_DIR, ENTRY_ALWAYS_WRITE, ENTRY_DISPLAY_ICON)"},
        {"[product]\n\nname = \xe2\x82\xac\xe2\x98\x83\n",
         "dir/product.ini:3: character not in Windows-1252: '\xe2\x98\x83' (U+2603) cannot be written in the "
         "program's code page"},
        {"[product]\nname = Caf\xe9\n", "dir/product.ini:2: the text is not UTF-8"},
        {"[product]\nname = \xe2\x82\n", "dir/product.ini:2: the text is not UTF-8"},
        {"[product]\nname = A\n[art]\nlogo = x.bmp\n",
         "dir/product.ini:4: unknown key 'logo' in [art]: the pictures are page_picture, group_picture, banner, "
         "banner_band, rule, icon, shortcut_icon"},
    };
    for (const auto& c : cases) {
        try {
            pack_memory(c.ini);
            ADD_FAILURE() << "packed: " << c.ini;
        } catch (const pack::PackError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Numbers are read as people write them: leading zeros are no octal, and a fraction of a
// second is a fraction.
TEST(PackDescription, NumbersAreDecimalAndFractionsOfASecondAreFractions) {
    const struct {
        std::string timestamp;
        std::string record;
    } stamps[] = {
        {"2004-06-15 14:41:20.5", "{2004, 6, 2, 15, 14, 41, 20, 500}"},
        {"2004-06-15 14:41:20.05", "{2004, 6, 2, 15, 14, 41, 20, 50}"},
        {"2004-06-15 14:41:20.005", "{2004, 6, 2, 15, 14, 41, 20, 5}"},
        {"2004-06-15  14:41:20", "{2004, 6, 2, 15, 14, 41, 20, 0}"},
    };
    for (const auto& stamp : stamps) {
        SCOPED_TRACE(stamp.timestamp);
        Description d;
        d.product["file_timestamp"] = stamp.timestamp;
        EXPECT_EQ(time_of(pack_memory(d.text()).record), stamp.record);
    }
    Description d;
    d.product["file_count"] = "006";   // six, not an octal number
    d.product["shortcut_count"] = "05";
    d.entries[5].flags = "017";        // ENTRY_IN_PROGRAM_DIR, ENTRY_ALWAYS_WRITE and other bits: 17 = 0x11
    const pack::ProductRecord record = pack_memory(d.text()).record;
    EXPECT_EQ(record.head.FileCount, 6);
    EXPECT_EQ(record.head.ShortcutCount, 5);
    EXPECT_STREQ(record.entries[5].FileName, "Extra.dat");
    EXPECT_EQ(record.entries[5].Flags, 0x11u);
    d.product["file_count"] = "08";
    d.product["shortcut_count"] = "09";
    EXPECT_NE(pack_error(d).find("shortcut_count 9 exceeds file_count 8"), std::string::npos) << pack_error(d);
}

TEST(PackOutput, StreamsDecodeToTheirSourcesAndTheScriptNamesThem) {
    Description d;
    d.product["name"] = "Caf\xc3\xa9";  // UTF-8 in the description, Windows-1252 in the record
    pack::PackOutput out = pack_memory(d.text());
    const pack::ProductRecord& record = out.record;
    EXPECT_STREQ(record.head.ProductName, "Caf\351");
    EXPECT_EQ(time_of(record), "{2005, 11, 1, 28, 3, 6, 0, 0}");  // 28 Nov 2005 is a Monday
    ASSERT_EQ(out.payloads.size(), d.entries.size());
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
        const EntryText& e = d.entries[i];
        SCOPED_TRACE(e.resource);
        EXPECT_EQ(out.payloads[i].resource_name, e.resource);
        EXPECT_EQ(out.payloads[i].stream_file, e.resource + ".lzh");
        const std::string& stream = out.files.at(e.resource + ".lzh");
        const std::string& source = e.source == "a.bin" ? sources_a : sources_b;
        std::vector<std::uint8_t> decoded = reference::decode(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()),
            source.size());
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), source);
        // Both sizes and the CRC of the stream as stored, as zlib computes it.
        const ManifestEntry& entry = record.entries[i];
        EXPECT_STREQ(entry.FileName, e.file.c_str());
        EXPECT_EQ(entry.UncompressedSize, source.size());
        EXPECT_EQ(entry.CompressedSize, stream.size());
        EXPECT_EQ(entry.PayloadCrc, crc32(0, reinterpret_cast<const Bytef*>(stream.data()), uInt(stream.size())));
    }
    EXPECT_STREQ(record.head.SupportEmail, "help@example.example");
}

TEST(PackCommand, ABrokenConstraintFailsTheCommand) {
    const std::string dir = TARROWIN_BINARY_DIR "/tests/pack_command";
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
    Description d;
    d.entries[0].flags = "ENTRY_IN_PROGRAM_DIR";
    for (const char* name : {"a.bin", "b.bin"}) std::ofstream(dir + "/" + name) << "data";
    std::ofstream(dir + "/product.ini") << d.text();
    const std::string command = TARROWIN_BINARY_DIR "/bin/tarrowin-pack " + dir + "/product.ini " + dir +
                                "/out 2>" + dir + "/err.txt";
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream err(dir + "/err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("uninstaller not in the Windows folder"), std::string::npos) << text.str();
    EXPECT_FALSE(std::ifstream(dir + "/out/record.bin").good());
}

TEST(PackCommand, ABadThreadCountIsAUsageError) {
    const std::string dir = TARROWIN_BINARY_DIR "/tests/pack_threads";
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
    for (const char* count : {"abc", "99999999999999999999", "0"}) {
        SCOPED_TRACE(count);
        const std::string command = TARROWIN_BINARY_DIR "/bin/tarrowin-pack -j " + std::string(count) + " " + dir +
                                    "/product.ini " + dir + "/out 2>" + dir + "/err.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        std::ifstream err(dir + "/err.txt");
        std::stringstream text;
        text << err.rdbuf();
        EXPECT_EQ(text.str(), "tarrowin-pack: -j takes a number of threads from 1 to 1024, not '" + std::string(count) + "'\n");
    }
}

TEST(PackDescription, AbsentCountsAndTextsComeFromTheEntriesAndTheRecord) {
    Description d;
    d.product.erase("file_count");
    d.product.erase("shortcut_count");
    d.product.erase("home_page");
    d.product["version"] = "12.5b";
    const ProductRecordHead head = pack_memory(d.text()).record.head;
    EXPECT_EQ(head.FileCount, 6);  // every entry; the five leading ones that name a shortcut
    EXPECT_EQ(head.ShortcutCount, 5);
    EXPECT_STREQ(head.PublisherKey, "Software\\Example Works");
    EXPECT_STREQ(head.VersionKeySuffix, "\\Programs\\Gadget\\Current Version");
    EXPECT_STREQ(head.AutoStartValue, "Gadget12");
    EXPECT_STREQ(head.ProgramFolderBase, "{ProgramFiles}\\Example Works");
    EXPECT_STREQ(head.HomePage, "http://www.example.example/");
    const std::string header = pack_memory(d.text()).files.at(pack::PRODUCT_HEADER);
    EXPECT_NE(header.find("#define WELCOME_NAME_TEXT \"Tarrowin For Windows\\r\\nThe Friendly Installation Wizard\""),
              std::string::npos) << header;
    EXPECT_NE(header.find("#define FOOTER_TEXT \"For other great software utilities be sure to\\r\\nstop by the "
                          "Example Works home page at\\r\\nhttp://www.example.example/\""),
              std::string::npos) << header;
}

TEST(PackDescription, GivenTextsOfTheBuildReplaceTheDefaults) {
    Description d;
    d.product["publisher_key"] = "Software\\Works\\Gadget";
    d.product["auto_start_value"] = "GadgetTray";
    d.product["folder_base"] = "D:\\Tools";
    d.product["footer_line"] = "visit \"Example\" at";
    d.product["welcome_line"] = "Setup for Gadget";
    const pack::PackOutput out = pack_memory(d.text());
    EXPECT_STREQ(out.record.head.PublisherKey, "Software\\Works\\Gadget");
    EXPECT_STREQ(out.record.head.AutoStartValue, "GadgetTray");
    EXPECT_STREQ(out.record.head.ProgramFolderBase, "D:\\Tools");
    const std::string& header = out.files.at(pack::PRODUCT_HEADER);
    EXPECT_NE(header.find("\\r\\nvisit \"\"Example\"\" at\\r\\n"), std::string::npos) << header;  // a quote doubled
    EXPECT_NE(header.find("\\r\\nSetup for Gadget\""), std::string::npos) << header;
    // A base in the Program Files folder the installing system names, or that folder itself.
    for (const char* base : {"{ProgramFiles}\\Works\\Gadget", "{ProgramFiles}"}) {
        d.product["folder_base"] = base;
        EXPECT_STREQ(pack_memory(d.text()).record.head.ProgramFolderBase, base);
    }
}

// The installer's name stands in every caption and title; the default is the builder's.
TEST(PackDescription, TheInstallersNameIsTheDescriptionsOrTarrowin) {
    Description d;
    pack::PackOutput out = pack_memory(d.text());
    EXPECT_STREQ(out.record.head.InstallerName, "Tarrowin");
    EXPECT_NE(out.files.at(pack::PRODUCT_HEADER).find("#define INSTALLER_NAME \"Tarrowin\"\n"), std::string::npos);
    d.product["installer_name"] = "\"Kit\" 2";
    out = pack_memory(d.text());
    EXPECT_STREQ(out.record.head.InstallerName, "\"Kit\" 2");
    const std::string& header = out.files.at(pack::PRODUCT_HEADER);
    EXPECT_NE(header.find("#define INSTALLER_NAME \"\"\"Kit\"\" 2\"\n"), std::string::npos) << header;
    EXPECT_NE(header.find("#define WELCOME_NAME_TEXT \"\"\"Kit\"\" 2 For Windows\\r\\n"), std::string::npos) << header;
}

// Each line the pages show is measured in the page font against the room its label has; a
// name has as many letters as its narrowest room holds in the widest letters.
TEST(PackDescription, TextsThePagesShowMustFitTheirRooms) {
    const struct {
        const char* what;
        const char* key;
        std::string value;
        std::string message;  // after "dir/product.ini:LINE: "
    } cases[] = {
        {"a long welcome line", "welcome_line", "Installs the whole suite, the tools and the help, quickly",
         "text too wide for its page: welcome_line \"Installs the whole suite, the tools and the help, quickly\" is "
         "258 pixels wide in the page font; the welcome page's name text holds 183: shorten it, or use narrower "
         "letters"},
        {"a welcome line of 19 wide letters", "welcome_line", std::string(19, 'W'),
         "text too wide for its page: welcome_line \"WWWWWWWWWWWWWWWWWWW\" is 190 pixels wide .*"},
        {"a footer line of 29 wide letters", "footer_line", std::string(29, 'W'),
         "text too wide for its page: footer_line \"W+\" is 290 pixels wide in the page font; the installing page's "
         "footer holds 285: .*"},
        {"a long home page", "home_page", "http://www.example.example/products/gadget/download/index.html",
         "text too wide for its page: home_page \"http://www.example.example/products/gadget/download/index.ht\xE2\x80\xA6\" "
         "\\(62 characters\\) is \\d+ pixels wide .*"},
        // A publisher of wide letters makes the default footer line too wide: its origin is said.
        {"a wide publisher, the footer left out", "publisher", "WWWWWWWWWW WWWWWWWW",
         "text too wide for its page: footer_line \\(made from the publisher; give footer_line to choose another\\) "
         "\"stop by the WWWWWWWWWW WWWWWWWW home page at\" is \\d+ pixels wide .*"},
        // The installer's name by its width in each place it is drawn: 11 wide letters and " For
        // Windows" are 178 pixels of the page font, but 143 of the system font with the colon.
        {"an installer name too wide for the step list's heading", "installer_name", std::string(11, 'W'),
         "text too wide for its page: installer_name \"W{11}\" makes \"W{11}:\", 147 pixels wide in the system "
         "font; the heading of the backdrop's list of steps holds 140: shorten it, or use narrower letters"},
        // Eleven per mille signs: 121 pixels of the page font and " For Windows" 68 more; 136 of
        // the system font with the colon.
        {"an installer name too wide for the welcome page's name line", "installer_name",
         "\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0\xe2\x80\xb0",
         "text too wide for its page: installer_name \"[^\"]+\" makes \"[^\"]+ For Windows\", 189 pixels wide in "
         "the page font; the welcome page's name line holds 183: shorten it, or use narrower letters"},
        {"an installer name of 64 letters", "installer_name", std::string(64, 'i'),
         "text too long: installer_name \"i+…\" has 64 characters; at most 63 fit"},
        {"an installer name with a tab", "installer_name", "Set\tup", "name not printable: installer_name .* holds a control character"},
        {"an installer name led by a space", "installer_name", "\" Setup\"",
         "name not printable: installer_name \" Setup\" begins or ends with a space"},
        {"an empty installer name", "installer_name", "", "text empty: installer_name is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Description d;
        d.product[c.key] = c.value;
        const std::string text = d.text();
        const std::string message = pack_error(text);
        const std::string place = "dir/product.ini:" + std::to_string(line_of(text, std::string(c.key) + " = " + c.value)) + ": ";
        EXPECT_EQ(message.substr(0, place.size()), place) << message;
        EXPECT_TRUE(std::regex_match(message.substr(std::min(place.size(), message.size())), std::regex(c.message)))
            << message;
    }
    // At their rooms exactly they are taken: 18 and 28 letters of 10 pixels.
    Description d;
    d.product["welcome_line"] = std::string(18, 'W');
    d.product["footer_line"] = std::string(28, 'W');
    d.product["installer_name"] = std::string(10, 'W');  // 134 pixels of the system font, and a colon
    EXPECT_EQ(pack_error(d), "(packed without error)");
    // A publisher's name for it, as long as its width allows: Windows-1252 letters it takes too.
    for (const char* name : {"Fenwick Setup", "Quill & Ink Setup", "Caf\xc3\xa9 Setup Wizard"}) {
        d.product["installer_name"] = name;
        EXPECT_EQ(pack_error(d), "(packed without error)") << name;
    }
}

TEST(PackDescription, AFileCountBelowTheEntriesWarnsOfTheEntriesLeftOut) {
    Description d;
    d.product["file_count"] = "5";
    const pack::PackOutput out = pack_memory(d.text());
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_TRUE(std::regex_match(out.warnings[0], std::regex(
        "dir/product.ini:\\d+: warning: file_count 5 installs only the first 5 of the 6 entries; entry 5 \\(Extra.dat\\) "
        "and those after it are packed but never installed .*"))) << out.warnings[0];
    EXPECT_TRUE(pack_memory(Description().text()).warnings.empty());
}

// The LZMA stream ends with the last installed file, so that the program can hold the
// resource to the parts it reads: the entries left out get no part.
TEST(PackOutput, AnLzmaStreamHoldsTheInstalledEntriesOnly) {
    Description d;
    d.product["codec"] = "lzma";
    d.product["file_count"] = "5";
    for (EntryText& e : d.entries) e.resource.clear();
    const pack::PackOutput out = pack_memory(d.text());
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_NE(out.warnings[0].find("entry 5 (Extra.dat) and those after it are neither packed nor installed"),
              std::string::npos)
        << out.warnings[0];
    std::vector<std::uint64_t> parts;
    for (const ManifestEntry& entry : out.record.entries) parts.push_back(entry.CompressedSize);
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[5], 0u);
    const std::string& stream = out.files.at("PAYLOADS.lzma");
    EXPECT_EQ(parts[0] + parts[1] + parts[2] + parts[3] + parts[4], stream.size());

    // liblzma finds the five installed files in it and nothing after them.
    std::string files;
    for (std::size_t i = 0; i < 5; ++i) files += d.entries[i].source == "a.bin" ? sources_a : sources_b;
    const codec_test::LiblzmaDecoding decoded = LiblzmaDecodeOfStream(stream, files.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(std::string(decoded.bytes.begin(), decoded.bytes.end()), files);
    EXPECT_EQ(decoded.input_used, stream.size() - 6);
}

TEST(PackDescription, AShortcutAfterTheLeadingOnesWarnsThatItIsDropped) {
    Description d;
    d.entries[5].shortcut = "Extra";
    d.product.erase("shortcut_count");
    d.entries[3].shortcut = "-";  // the leading entries with shortcuts end at entry 3
    d.entries[4].shortcut = "-";
    const pack::PackOutput out = pack_memory(d.text());
    EXPECT_EQ(out.record.head.FileCount, 6);
    EXPECT_EQ(out.record.head.ShortcutCount, 3);
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_TRUE(std::regex_match(out.warnings[0], std::regex(
        "dir/product.ini:\\d+: warning: entry 5 \\(Extra.dat\\) names the shortcut \"Extra\", but only the first 3 "
        "entries get one; entries with a shortcut come first"))) << out.warnings[0];
}

TEST(PackDescription, AByteOrderMarkIsNoPartOfTheText) {
    Description d;
    const pack::PackOutput out = pack_memory("\xEF\xBB\xBF" + d.text());
    EXPECT_STREQ(out.record.head.ProductName, "Gadget");
    EXPECT_EQ(out.record.entries.size(), d.entries.size());
}

TEST(PackDescription, OneNameInBothFoldersIsTwoFiles) {
    Description d;
    d.entries[5].file = "remove.EXE";  // the uninstaller's name, but in the program folder
    EXPECT_EQ(pack_error(d), "(packed without error)");
}

TEST(PackLicence, TheLicenceIsRequiredAndBecomesWindowsTextWithCrLf) {
    Description d;
    d.product["license"] = "terms.txt";
    EXPECT_TRUE(std::regex_match(pack_error(d), std::regex(
        "dir/product.ini:\\d+: licence text missing: 'dir/terms.txt' cannot be read; every product shows its "
        "licence, .*")));
    const std::string converted =
        pack_memory(d.text(), {{"dir/terms.txt", "\xEF\xBB\xBF" "Caf\xc3\xa9 terms\nline two\r\nend"}})
            .files.at(pack::LICENSE_FILE);
    EXPECT_EQ(converted, "Caf\xe9 terms\r\nline two\r\nend");
    // Bytes that are no UTF-8 are taken as Windows-1252 already.
    EXPECT_EQ(pack_memory(d.text(), {{"dir/terms.txt", "Caf\xe9 terms\n"}}).files.at(pack::LICENSE_FILE),
              "Caf\xe9 terms\r\n");
    EXPECT_EQ(pack_error(d.text(), {{"dir/terms.txt", "fine\nsnow \xe2\x98\x83\n"}}),
              "dir/terms.txt:2: character not in Windows-1252: '\xe2\x98\x83' (U+2603) cannot be written in the "
              "program's code page");
    EXPECT_TRUE(pack_error(d.text(), {{"dir/terms.txt", std::string("a\0b", 3)}}).find("holds a NUL byte") !=
                std::string::npos);
}

// A line wider than the licence box is broken at its spaces into lines that fit the box in
// the page font; lines that fit, and a word wider than the box, stay whole.
TEST(PackLicence, LinesWiderThanTheLicenceBoxAreWrappedAtSpaces) {
    Description d;
    d.product["license"] = "terms.txt";
    auto licence_of = [&](const std::string& text) {
        return pack_memory(d.text(), {{"dir/terms.txt", text}}).files.at(pack::LICENSE_FILE);
    };
    auto lines_of = [](const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) return lines;
            start = end + 2;
        }
    };
    // A paragraph of some 250 words on one line: every line it becomes fits, and the next
    // line's first word would not have fitted on it.
    std::string paragraph;
    for (int i = 0; paragraph.size() < 1500; ++i) paragraph += (i ? " " : "") + std::string(i % 7 + 1, "abcdefg"[i % 7]);
    const std::vector<std::string> wrapped = lines_of(licence_of("Terms\n" + paragraph + "\nEnd\n"));
    ASSERT_GT(wrapped.size(), 5u);
    EXPECT_EQ(wrapped.front(), "Terms");
    EXPECT_EQ(wrapped[wrapped.size() - 2], "End");
    EXPECT_EQ(wrapped.back(), "");
    std::string joined;
    for (std::size_t i = 1; i + 2 < wrapped.size(); ++i) {
        const std::string& line = wrapped[i];
        EXPECT_LE(pack::page_text_width(line), pack::LICENSE_LINE_ROOM) << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        if (i + 3 < wrapped.size()) {
            const std::string next_word = wrapped[i + 1].substr(0, wrapped[i + 1].find(' '));
            EXPECT_GT(pack::page_text_width(line + " " + next_word), pack::LICENSE_LINE_ROOM) << line;
        }
        joined += (i > 1 ? " " : "") + line;
    }
    EXPECT_EQ(joined, paragraph);  // nothing lost, nothing added but the breaks
    const struct {
        const char* what;
        std::string text;
        std::string licence;
    } cases[] = {
        // 42 letters of 10 pixels are 420 pixels: they fit, with a space and an "i" (425).
        {"a line at the room", std::string(42, 'W') + " i", std::string(42, 'W') + " i"},
        {"a line a letter over", std::string(42, 'W') + " ij", std::string(42, 'W') + "\r\nij"},
        {"a word wider than the box", "a " + std::string(50, 'W') + " b", "a\r\n" + std::string(50, 'W') + "\r\nb"},
        {"spaces at the break", std::string(42, 'W') + "    next", std::string(42, 'W') + "\r\nnext"},
        {"an indented line", "    " + std::string(42, 'W') + " x", "    " + std::string(42, 'W') + "\r\nx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(licence_of(c.text + "\n"), c.licence + "\r\n");
    }
}

// What Windows Notepad saves as "Unicode": UTF-16 after a byte-order mark, little-endian
// (or big-endian), here with a character beyond the basic plane that Windows-1252 lacks.
TEST(PackLicence, AUtf16LicenceIsReadAndAnEmptyOneRefused) {
    Description d;
    d.product["license"] = "terms.txt";
    auto utf16 = [](const std::u16string& text, bool big) {
        std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += big ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        EXPECT_EQ(pack_memory(d.text(), {{"dir/terms.txt", utf16(u"Caf\u00e9 \u20ac5\r\nline two\n", big)}})
                      .files.at(pack::LICENSE_FILE),
                  "Caf\xe9 \x80" "5\r\nline two\r\n");
        EXPECT_EQ(pack_error(d.text(), {{"dir/terms.txt", utf16(u"fine\r\nclef \U0001D11E\r\n", big)}}),
                  "dir/terms.txt:2: character not in Windows-1252: '\xf0\x9d\x84\x9e' (U+1D11E) cannot be written in "
                  "the program's code page");
    }
    const int line = line_of(d.text(), "license = terms.txt");
    const std::string place = "dir/product.ini:" + std::to_string(line) + ": ";
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } refused[] = {
        {"an odd byte", std::string("\xFF\xFEo\0k", 5), "licence not text: 'dir/terms.txt' begins as UTF-16 but does not go on as it"},
        {"a lone surrogate", utf16(u"a", false) + std::string("\x00\xDC", 2),
         "licence not text: 'dir/terms.txt' begins as UTF-16 but does not go on as it"},
        {"a NUL character", utf16(std::u16string(u"a\0b", 3), false), "licence not text: 'dir/terms.txt' holds a NUL byte"},
        {"nothing", "", "licence empty: 'dir/terms.txt' holds no text; the licence page would show nothing"},
        {"only a mark", "\xEF\xBB\xBF", "licence empty: 'dir/terms.txt' holds no text; the licence page would show nothing"},
        {"blank lines", " \r\n\t\r\n", "licence empty: 'dir/terms.txt' holds no text; the licence page would show nothing"},
        {"a UTF-16 mark alone", "\xFF\xFE", "licence empty: 'dir/terms.txt' holds no text; the licence page would show nothing"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pack_error(d.text(), {{"dir/terms.txt", c.bytes}}), place + c.message);
    }
}

// The kit's banner letters are read back as written, every size the banner tries with its
// letters drawn; a damaged file is refused saying what is wrong, never read past its end.
TEST(PackBannerFont, TheKitsLettersReadBackAsWrittenAndADamagedFileIsRefused) {
    const std::string bytes = *pack::read_host_file(banner_font);
    const pack::BannerFont font = pack::read_banner_font(bytes);
    EXPECT_EQ(pack::write_banner_font(font), bytes);
    for (int pixels = pack::BANNER_LARGEST_SIZE; pixels >= pack::BANNER_SMALLEST_SIZE; --pixels) {
        SCOPED_TRACE(pixels);
        const pack::BannerSize* size = font.size(pixels);
        ASSERT_NE(size, nullptr);
        const pack::BannerGlyph& w = size->glyphs['W'];
        EXPECT_TRUE(w.measured && w.drawn);
        EXPECT_GT(w.draw_advance, size->glyphs['i'].draw_advance);
        EXPECT_NE(std::count(w.ink.begin(), w.ink.end(), 1), 0);
        EXPECT_EQ(size->glyphs[' '].ink, std::vector<std::uint8_t>(size->glyphs[' '].ink.size(), 0));
    }
    // Where the first letter's width lies: the mark, the face's name, the count of sizes, the
    // size's own three numbers, the letter's flags and four numbers before it.
    const std::size_t first_width = 23 + 2 + font.face.size() + 1 + 5 + 1 + 8;
    std::string wide = bytes;
    wide[first_width] = wide[first_width + 1] = '\xFF';
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } damaged[] = {
        {"another file", "GIF89a" + bytes.substr(6), "no banner font"},
        {"cut short", bytes.substr(0, bytes.size() - 1), "ends early"},
        {"cut in its mark", bytes.substr(0, 10), "no banner font"},
        {"a byte more", bytes + "x", "bytes follow its last size"},
        {"a letter's picture too large", wide, "larger than any banner's"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        try {
            pack::read_banner_font(d.bytes);
            ADD_FAILURE() << "read";
        } catch (const pack::PackError& e) {
            EXPECT_NE(std::string(e.what()).find(d.says), std::string::npos) << e.what();
        }
    }
}

TEST(PackPictures, AProductsOwnPicturesReplaceTheDefaultsWhenTheyKeepTheirRules) {
    Description d;
    const std::string ini = d.text() + "\n[art]\nbanner = own/banner.bmp\nicon = own/icon.ico\n";
    const std::string band = *pack::read_host_file(art_dir + "/band.bmp");
    const std::string banner = default_banner(band, "Someone Else");
    const std::string icon = *pack::read_host_file(art_dir + "/setup.ico");
    const pack::PackOutput out = pack_memory(ini, {{"dir/own/banner.bmp", banner}, {"dir/own/icon.ico", icon}});
    const std::string& header = out.files.at(pack::PRODUCT_HEADER);
    // Absolute, since the resource compilers look for a relative name beside their script.
    EXPECT_NE(header.find("#define PRODUCT_BANNER \"" + pack::absolute_path("dir/own/banner.bmp") + "\""),
              std::string::npos) << header;
    EXPECT_NE(header.find("#define PRODUCT_ICON \"" + pack::absolute_path("dir/own/icon.ico") + "\""),
              std::string::npos) << header;
    // The default rule, carried run-length encoded since that is smaller.
    EXPECT_NE(header.find("#define PRODUCT_RULE \"picture-4.bmp\""), std::string::npos) << header;
    const auto rule = pack::bitmap_shape(*pack::read_host_file(art_dir + "/rule.bmp"));
    const auto carried = pack::bitmap_shape(out.files.at("picture-4.bmp"));
    ASSERT_TRUE(rule && carried);
    EXPECT_EQ(std::tie(carried->width, carried->height, carried->bits), std::tie(rule->width, rule->height, rule->bits));
    EXPECT_EQ(carried->compression, rule->bits == 8 ? 1u : 2u);
    EXPECT_EQ(out.files.count(pack::BANNER_FILE), 0u) << "no default banner is drawn";

    std::string gapped_banner = banner;
    const std::size_t pixels = 14 + 40 + 4 * 256;
    gapped_banner.insert(pixels, 4, '\0');
    gapped_banner[10] = static_cast<char>(static_cast<unsigned char>(gapped_banner[10]) + 4);  // bfOffBits, below 256

    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        std::string message;
    } broken[] = {
        {"missing", {{"dir/own/icon.ico", icon}},
         "dir/product.ini:\\d+: picture missing: banner names 'dir/own/banner.bmp', which cannot be read"},
        {"the band as the banner", {{"dir/own/banner.bmp", band}, {"dir/own/icon.ico", icon}},
         "dir/product.ini:\\d+: picture breaks its rule: banner \\('dir/own/banner.bmp'\\) is 20 x 58 pixels, 8 bits a "
         "pixel, with 256 colours; bitmap 202, the backdrop's banner must be a BMP of 334 x 58 pixels, .*"},
        {"an icon without its small image",
         {{"dir/own/banner.bmp", banner}, {"dir/own/icon.ico", *pack::read_host_file(art_dir + "/shortcut.ico")}},
         "dir/product.ini:\\d+: picture breaks its rule: icon \\('dir/own/icon.ico'\\) lacks an image it needs; icon "
         "100, the installer's icon must hold a 32 x 32 image and a 16 x 16 image of 16 colours"},
        // Pack's own reading of the header would take it; the resource compiler would not.
        {"pixels apart from the colour table", {{"dir/own/banner.bmp", gapped_banner}, {"dir/own/icon.ico", icon}},
         "dir/product.ini:\\d+: picture breaks its rule: banner \\('dir/own/banner.bmp'\\) cannot become bitmap 202, "
         "the backdrop's banner: bitmap pixels do not follow its colour table"},
        {"no picture at all", {{"dir/own/banner.bmp", "hello"}, {"dir/own/icon.ico", icon}},
         "dir/product.ini:\\d+: picture breaks its rule: banner .* is no BMP file; .*"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.what);
        const std::string message = pack_error(ini, c.files);
        EXPECT_TRUE(std::regex_match(message, std::regex(c.message))) << message;
    }
}

// A picture as a BMP run-length encoded at its depth: each row as runs of one index, ended
// by an end of line, the stream by an end of bitmap.
std::string rle_bmp(const pack::IndexedPicture& p) {
    std::string stream;
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width;) {
            int run = 1;
            while (x + run < p.width && run < 255 && p.at(x + run, y) == p.at(x, y)) ++run;
            const int index = p.at(x, y);
            stream += {static_cast<char>(run), static_cast<char>(p.bits == 8 ? index : index << 4 | index)};
            x += run;
        }
        stream += std::string("\0\0", 2);
    }
    stream += std::string("\0\1", 2);
    std::string file = pack::write_indexed_bmp(p);
    const std::size_t pixels = 14 + 40 + 4 * p.colours.size();
    file.resize(pixels);
    file += stream;
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(14 + 16, p.bits == 8 ? 1 : 2);
    put32(14 + 20, static_cast<std::uint32_t>(stream.size()));
    return file;
}

// What ImageMagick and other editors write for 256 and 16 colours: run-length encoded
// bitmaps, taken as Windows draws them; the group picture, whose background is read, not.
TEST(PackPictures, RunLengthEncodedPicturesAreTakenButTheGroupPicture) {
    const pack::IndexedPicture band = pack::read_indexed_bmp(*pack::read_host_file(art_dir + "/band.bmp"));
    const pack::IndexedPicture page = pack::read_indexed_bmp(*pack::read_host_file(art_dir + "/drive.bmp"));
    const pack::IndexedPicture group = pack::read_indexed_bmp(*pack::read_host_file(art_dir + "/group.bmp"));
    Description d;
    const std::string ini = d.text() + "\n[art]\nbanner_band = own/band.bmp\npage_picture = own/page.bmp\n";
    const pack::PackOutput out = pack_memory(ini, {{"dir/own/band.bmp", rle_bmp(band)}, {"dir/own/page.bmp", rle_bmp(page)}});
    EXPECT_NE(out.files.at(pack::PRODUCT_HEADER).find("own/band.bmp"), std::string::npos);

    std::string unsized = rle_bmp(band);
    for (int i = 0; i < 4; ++i) unsized[14 + 20 + i] = 0;
    std::string bitfields = pack::write_indexed_bmp(band);
    bitfields[14 + 16] = 3;
    const struct {
        const char* what;
        std::string ini;
        std::map<std::string, std::string> files;
        std::string message;
    } refused[] = {
        {"the group picture encoded", d.text() + "\n[art]\ngroup_picture = own/group.bmp\n",
         {{"dir/own/group.bmp", rle_bmp(group)}},
         ".*: picture breaks its rule: group_picture \\('dir/own/group.bmp'\\) is run-length encoded; bitmap 201, .* "
         "must be uncompressed, so that its background pixel can be checked: save it without compression"},
        {"a stream of no length", ini, {{"dir/own/band.bmp", unsized}, {"dir/own/page.bmp", rle_bmp(page)}},
         ".*: picture breaks its rule: banner_band .* is run-length encoded, but its header does not give the "
         "stream's length .*"},
        {"another compression", ini, {{"dir/own/band.bmp", bitfields}, {"dir/own/page.bmp", rle_bmp(page)}},
         ".*: picture breaks its rule: banner_band .* is compressed in a way the installer does not draw \\(compression "
         "3\\); .*"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string message = pack_error(c.ini, c.files);
        EXPECT_TRUE(std::regex_match(message, std::regex(c.message))) << message;
    }
}

// The group picture's background is the colour reference 0x808000, which reads as olive
// to anyone who takes it for #808000; the message says the colour as people read it.
TEST(PackPictures, AGroupPictureOnOliveIsToldItsBackgroundIsTeal) {
    pack::IndexedPicture olive;
    olive.width = 120;
    olive.height = 168;
    olive.bits = 4;
    for (std::uint32_t c : {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u, 0xC0C0C0u,
                            0x808080u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu, 0x00FFFFu, 0xFFFFFFu})
        olive.colours.push_back(c);  // the VGA colours, as a table holds them: red in the third byte
    olive.pixels.assign(120 * 168, 3);
    Description d;
    const std::string ini = d.text() + "\n[art]\ngroup_picture = own/group.bmp\n";
    EXPECT_EQ(pack_error(ini, {{"dir/own/group.bmp", pack::write_indexed_bmp(olive)}}),
              "dir/product.ini:" + std::to_string(line_of(ini, "group_picture = own/group.bmp")) +
                  ": picture breaks its rule: group_picture ('dir/own/group.bmp') has red 128, green 128, blue 0 "
                  "(#808000) at pixel (1, 1), counted from the top left; bitmap 201, the picture of the group page "
                  "and the backdrop's panel has a teal background there, red 0, green 128, blue 128 (#008080), which "
                  "the backdrop repaints in its panel colour");
    olive.pixels.assign(120 * 168, 6);
    EXPECT_EQ(pack_error(ini, {{"dir/own/group.bmp", pack::write_indexed_bmp(olive)}}), "(packed without error)");
}

TEST(PackPictures, TheDefaultSetKeepsEveryRuleAndTheBannerNamesThePublisher) {
    for (int id = 0; id < pack::ART_COUNT; ++id) {
        const pack::ArtRule& rule = pack::ART_RULES[id];
        SCOPED_TRACE(rule.role);
        std::optional<std::string> file = pack::read_host_file(art_dir + "/" + rule.default_file);
        if (id == pack::ART_BANNER) {
            EXPECT_FALSE(file) << "the default banner is drawn for each product, not shipped";
            file = default_banner(*pack::read_host_file(art_dir + "/band.bmp"), "Example Works");
        }
        ASSERT_TRUE(file);
        std::string why;
        EXPECT_TRUE(pack::meets_rule(rule, *file, why)) << why;
    }
    // The name is drawn in the letters' colours over the band's stripes, whose rows keep
    // the panel colour at both ends.
    const std::string band = *pack::read_host_file(art_dir + "/band.bmp");
    const pack::IndexedPicture first = pack::read_indexed_bmp(default_banner(band, "Example Works"));
    const pack::IndexedPicture second = pack::read_indexed_bmp(default_banner(band, "Other Maker"));
    EXPECT_NE(first.pixels, second.pixels);
    int letters = 0;
    for (std::uint8_t index : first.pixels) letters += index >= 5 && index < 29;
    EXPECT_GT(letters, 200);
    const std::uint32_t panel = 0x001860;  // the colour 0x601800: blue 0x60, green 0x18, red 0 as a table holds it
    for (int x : {0, 333}) EXPECT_EQ(first.colours[first.at(x, 10)] & 0xFFFFFF, panel);
}

TEST(PackOutput, TheOutputIsTheSameWhateverTheNumberOfThreads) {
    Description d;
    std::map<std::string, std::string> files;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        std::string bytes;
        for (int k = 0; k < 2000 + 97 * i; ++k) bytes.push_back(static_cast<char>((k * (i + 3)) % 251 ^ (k >> 4)));
        files["dir/" + name] = bytes;
        d.entries.push_back({name, "ENTRY_IN_PROGRAM_DIR", "R" + std::to_string(i), "-", name});
    }
    d.product.erase("file_count");
    const pack::PackOutput one = pack_memory(d.text(), files, 1);
    for (unsigned threads : {2u, 5u, 64u}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(pack_memory(d.text(), files, threads).files == one.files);
    }
}

TEST(PackOutput, TheBestSettingGivesStreamsNoLargerThatDecodeAlike) {
    Description d;
    pack::PackOptions best = options();
    best.encoding.setting = lzhuf::Setting::best;
    const pack::PackOutput standard = pack_memory(d.text());
    const pack::PackOutput smaller = pack::pack_product("dir/product.ini", best, memory_reader(d.text()));
    for (const EntryText& e : d.entries) {
        SCOPED_TRACE(e.resource);
        const std::string& stream = smaller.files.at(e.resource + ".lzh");
        EXPECT_LE(stream.size(), standard.files.at(e.resource + ".lzh").size());
        const std::string& source = e.source == "a.bin" ? sources_a : sources_b;
        const std::vector<std::uint8_t> decoded = reference::decode(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()),
            source.size());
        EXPECT_TRUE(std::string(decoded.begin(), decoded.end()) == source);
    }
}

TEST(PackOutput, ProgressCountsEveryFileAndByteOnce) {
    Description d;
    pack::PackOptions o = options(3);
    std::vector<pack::PackProgress> reports;
    std::mutex mutex;
    o.progress = [&](const pack::PackProgress& p) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(p);
    };
    pack::pack_product("dir/product.ini", o, memory_reader(d.text()));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().files_done, 6u);
    EXPECT_EQ(reports.back().files_total, 6u);
    EXPECT_EQ(reports.back().bytes_done, 3 * sources_a.size() + 3 * sources_b.size());
}

TEST(PackCommand, ProgressShowsOnATerminalAndNowhereElse) {
    const std::string dir = TARROWIN_BINARY_DIR "/tests/pack_progress";
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str()), 0);
    for (const char* name : {"a.bin", "b.bin"}) std::ofstream(dir + "/" + name) << sources_b;
    std::ofstream(dir + "/LICENSE.txt") << licence;
    std::ofstream(dir + "/product.ini") << Description().text();
    const std::string pack = TARROWIN_BINARY_DIR "/bin/tarrowin-pack " + dir + "/product.ini " + dir + "/out";
    auto output_of = [&](const std::string& command) {
        EXPECT_EQ(std::system((command + " > " + dir + "/output.txt 2>&1").c_str()), 0) << command;
        std::ifstream in(dir + "/output.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // `script` runs the command on a terminal of its own.
    const std::string terminal = output_of("script -qec '" + pack + "' /dev/null");
    EXPECT_TRUE(std::regex_search(terminal, std::regex("packing: 6 of 6 files, 0\\.0 MB, [0-9.]+ MB/s"))) << terminal;
    EXPECT_EQ(output_of(pack), "");
}

}  // namespace

namespace {

// A product whose entry 0 is Tarrowin's uninstaller: the [uninstaller] section, then the
// files from entry 1 on, the first with its resource name left to the default.
const char* const uninstaller_product =
    "[product]\nname = Gadget\nversion = 3.06b\ntagline = Small\npublisher = Example Works\n"
    "web_page = http://www.example.example/\nfile_timestamp = 2005-11-28 03:06:00\nsupport_email = h@example.example\n"
    "[entry]\nfile = Gadget.exe\nflags = 0x11\nshortcut = Gadget\nsource = a.bin\n"
    "[uninstaller]\nfile = Qmremove.exe\n"
    "[entry]\nfile = Gadget.hlp\nflags = 0x11\nresource = HELP\nshortcut = Help\nsource = b.bin\n"
    "[entry]\nfile = Tool.exe\nflags = 0x11\nsource = a.bin\n"
    "[entry]\nfile = ReadMe.txt\nflags = 0x11\nsource = a.bin\n";

const std::string uninstaller_bytes = "MZ the uninstaller tarrowin-build made";

pack::PackOptions uninstaller_options() {
    pack::PackOptions o = options();
    o.uninstaller_program = "build/uninstall.exe";
    return o;
}

pack::PackOutput pack_with_uninstaller(const std::string& ini) {
    return pack::pack_product("dir/product.ini", uninstaller_options(),
                              memory_reader(ini, {{"build/uninstall.exe", uninstaller_bytes}}));
}

}  // namespace

TEST(PackUninstaller, TheSectionMakesTheBuildsUninstallerEntryZeroAndTheEntriesFollowFromOne) {
    const pack::PackOutput out = pack_with_uninstaller(uninstaller_product);
    const std::string expected[] = {
        "Qmremove.exe, 0x12, UNINSTALL, Uninstall, 38, ",
        "Gadget.exe, 0x11, FILE1, Gadget, ",
        "Gadget.hlp, 0x11, HELP, Help, ",
        "Tool.exe, 0x11, FILE3, -, ",
    };
    ASSERT_GE(out.record.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(entry_text(out.record.entries[i]).rfind(expected[i], 0), 0u) << entry_text(out.record.entries[i]);
    EXPECT_EQ(out.record.head.FileCount, 5);
    EXPECT_EQ(out.record.head.ShortcutCount, 3);  // the uninstaller's shortcut leads the shortcuts
    EXPECT_EQ(std::find(out.inputs.begin(), out.inputs.end(), "build/uninstall.exe"), out.inputs.end())
        << "the uninstaller is made by the build, no input of the description";
    const std::string& stream = out.files.at("UNINSTALL.lzh");
    const std::vector<std::uint8_t> decoded = reference::decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()),
        uninstaller_bytes.size());
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), uninstaller_bytes);

    std::string named = uninstaller_product;
    named.replace(named.find("file = Qmremove.exe\n"), 20, "file = Qmremove.exe\nshortcut = Remove Gadget\n");
    EXPECT_STREQ(pack_with_uninstaller(named).record.entries[0].ShortcutName, "Remove Gadget");
}

TEST(PackUninstaller, ABrokenSectionIsNamedWithItsLine) {
    auto error_of = [](const std::string& ini, const pack::PackOptions& o) -> std::string {
        try {
            pack::pack_product("dir/product.ini", o, memory_reader(ini, {{"build/uninstall.exe", uninstaller_bytes}}));
        } catch (const pack::PackError& e) {
            return e.what();
        }
        return "(packed without error)";
    };
    auto with = [](const std::string& from, const std::string& to) {
        std::string ini = uninstaller_product;
        ini.replace(ini.find(from), from.size(), to);
        return ini;
    };
    const struct {
        std::string ini;
        std::string message;
    } cases[] = {
        {with("file = Qmremove.exe\n", ""), "dir/product.ini:14: \\[uninstaller\\] lacks 'file'"},
        {with("file = Qmremove.exe\n", "file = Qmremove.exe\nicon = x.ico\n"),
         "dir/product.ini:16: unknown key 'icon' in \\[uninstaller\\]: the keys are file and shortcut"},
        {uninstaller_product + std::string("[uninstaller]\nfile = Other.exe\n"),
         "dir/product.ini:\\d+: \\[uninstaller\\] appears twice"},
        {with("file = Qmremove.exe\n", "file = Qmremove.exe\nshortcut = -\n"),
         "dir/product.ini:16: no shortcut for the uninstaller, but entry 'Gadget.exe' \\(line 9\\) names one: only "
         "the leading entries get shortcuts, .*"},
        {with("file = Qmremove.exe", "file = " + std::string(256, 'q') + ".exe"),
         "dir/product.ini:15: text too long: file \"q+.*\" has 260 characters; at most 259 fit"},
        {with("file = Qmremove.exe", "file = Rem:ove.exe"),
         "dir/product.ini:15: file path not valid: entry 0 \\(Rem:ove.exe\\): file \"Rem:ove.exe\" holds "
         "the character ':'"},
    };
    for (const auto& c : cases) {
        const std::string message = error_of(c.ini, uninstaller_options());
        EXPECT_TRUE(std::regex_match(message, std::regex(c.message))) << message;
    }
    EXPECT_TRUE(std::regex_match(error_of(uninstaller_product, options()),
                                 std::regex("dir/product.ini:14: \\[uninstaller\\] asks for Tarrowin's uninstaller, "
                                            "which tarrowin-build makes .*")));
}

TEST(PackUninstaller, TheRecordAloneHasNoSizesAndNoPayload) {
    const pack::PackOutput out = pack::pack_record("dir/product.ini", options(), memory_reader(uninstaller_product));
    EXPECT_TRUE(out.payloads.empty());
    EXPECT_EQ(out.files.count("FILE1.lzh"), 0u);
    ASSERT_GE(out.record.entries.size(), 2u);
    EXPECT_EQ(entry_text(out.record.entries[0]), "Qmremove.exe, 0x12, UNINSTALL, Uninstall, 0, 0, 0x0");
    EXPECT_EQ(entry_text(out.record.entries[1]), "Gadget.exe, 0x11, FILE1, Gadget, 0, 0, 0x0");
    EXPECT_TRUE(out.files.count(pack::PRODUCT_HEADER));
}

TEST(PackProgramInfo, TheHeaderGivesBothProgramsTheirVersionTexts) {
    const std::string header =
        pack::pack_record("dir/product.ini", options(), memory_reader(uninstaller_product)).files.at(pack::PRODUCT_HEADER);
    const char* const expected[] = {
        "#define PRODUCT_NAME_TEXT \"Gadget\"\n",        "#define PRODUCT_VERSION_TEXT \"3.06b\"\n",
        "#define PRODUCT_PUBLISHER_TEXT \"Example Works\"\n", "#define PRODUCT_VERSION_PARTS 3,6,0,0\n",
        "#define SETUP_DESCRIPTION \"Gadget Setup\"\n",  "#define UNINSTALL_DESCRIPTION \"Gadget Uninstall\"\n",
    };
    for (const char* text : expected) EXPECT_NE(header.find(text), std::string::npos) << text << "\n" << header;

    const std::pair<const char*, const char*> versions[] = {
        {"3.06", "3,6,0,0"},     {"2.4.1", "2,4,1,0"},     {"1.2.3.4.5", "1,2,3,4"}, {"10 beta", "10,0,0,0"},
        {"v2", "0,0,0,0"},       {"2.0rc1.7", "2,0,7,0"},  {"99999.1", "65535,1,0,0"}, {"", "0,0,0,0"},
    };
    for (const auto& [version, parts] : versions) EXPECT_EQ(pack::version_parts(version), parts) << version;
}

// A source read a piece at a time may change between the size check and the reading: the
// stream would then not match the record's sizes, so the packing stops instead.
TEST(PackSources, ASourceThatChangesWhilePackedStopsThePack) {
    class Growing : public pack::PayloadSource {
    public:
        explicit Growing(std::uint64_t told) : told_(told) {}
        std::uint64_t size() const override { return told_; }
        std::optional<std::size_t> read(std::span<std::uint8_t> room) override {
            const std::size_t n = std::min<std::size_t>(room.size(), 5000 - given_);
            std::fill_n(room.begin(), n, 'g');
            given_ += n;
            return n;
        }
        bool changed() const override { return false; }  // its size alone tells

    private:
        std::uint64_t told_;
        std::size_t given_ = 0;
    };
    Description d;
    const pack::FileReader reader = memory_reader(d.text());
    for (std::uint64_t told : {4000u, 6000u}) {
        SCOPED_TRACE(told);
        const pack::SourceOpener open = [&](const std::string& path) -> std::unique_ptr<pack::PayloadSource> {
            if (path == "dir/b.bin") return std::make_unique<Growing>(told);
            return pack::sources_read_whole(reader)(path);
        };
        try {
            pack::pack_product("dir/product.ini", options(), reader, open);
            ADD_FAILURE() << "packed a source that changed";
        } catch (const pack::PackError& e) {
            EXPECT_TRUE(std::regex_match(e.what(), std::regex("dir/product.ini:\\d+: payload source changed while it was packed: "
                                                              "entry 1 \\(Update.exe\\) reads 'dir/b.bin', .*")))
                << e.what();
        }
    }
}

namespace {

namespace fs = std::filesystem;

// A product of files on the host: the description, its two sources and its licence in
// `product/` of a fresh folder for the test, beside which the test may put more.
fs::path host_product(const std::string& name, const std::string& description) {
    const fs::path folder = fs::path(TARROWIN_BINARY_DIR) / "tests" / "pack_host" / name;
    fs::remove_all(folder);
    fs::create_directories(folder / "product");
    std::ofstream(folder / "product" / "a.bin", std::ios::binary) << sources_a;
    std::ofstream(folder / "product" / "b.bin", std::ios::binary) << sources_b;
    std::ofstream(folder / "product" / "LICENSE.txt", std::ios::binary) << licence;
    std::ofstream(folder / "product" / "product.ini") << description;
    return folder / "product";
}

// Packs it as the commands do, from the host's files.
pack::PackOutput pack_host(const fs::path& product, const pack::SourceOpener& open = pack::open_host_source,
                           const pack::PackOptions& o = options()) {
    return pack::pack_product((product / "product.ini").string(), o, pack::read_product_file, open);
}

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// A named pipe would hold the packing forever and a device may act on being opened: a file
// that is there but no regular file is refused by its name and type, before it is opened,
// wherever the description names it. The command runs under `timeout`, so that a packing
// that hangs fails here instead of holding the tests.
TEST(PackSources, AFileThatIsNoRegularFileIsRefusedByNameBeforeItIsOpened) {
    enum class Special { pipe, socket, link_to_pipe, folder, none };
    const struct {
        const char* what;
        Special special;  // what `special` in the product's folder is
        std::function<void(Description&)> names;
        std::string art;      // an [art] section to add
        std::string message;  // a regular expression for what the command writes
    } cases[] = {
        {"a payload source that is a named pipe", Special::pipe, [](Description& d) { d.entries[1].source = "special"; }, "",
         "tarrowin-pack: .*/product.ini:\\d+: payload source not a regular file: entry 1 \\(Update.exe\\) reads "
         "'.*/product/special', which is a named pipe \\(FIFO\\); a product's files are regular files, or symbolic "
         "links to them\n"},
        {"a payload source that is a socket", Special::socket, [](Description& d) { d.entries[2].source = "special"; }, "",
         "tarrowin-pack: .*/product.ini:\\d+: payload source not a regular file: entry 2 \\(Prog.exe\\) reads "
         "'.*/special', which is a socket; .*\n"},
        {"a payload source that is a device", Special::none, [](Description& d) { d.entries[1].source = "/dev/zero"; }, "",
         "tarrowin-pack: .*/product.ini:\\d+: payload source not a regular file: entry 1 \\(Update.exe\\) reads "
         "'/dev/zero', which is a character device; .*\n"},
        {"a payload source that links to a named pipe", Special::link_to_pipe,
         [](Description& d) { d.entries[1].source = "special"; }, "",
         "tarrowin-pack: .*/product.ini:\\d+: payload source not a regular file: entry 1 \\(Update.exe\\) reads "
         "'.*/special', which is a symbolic link to a named pipe \\(FIFO\\); .*\n"},
        {"a payload source that is a folder", Special::folder, [](Description& d) { d.entries[1].source = "special"; }, "",
         "tarrowin-pack: .*/product.ini:\\d+: payload source not a regular file: entry 1 \\(Update.exe\\) reads "
         "'.*/special', which is a folder; .*\n"},
        {"a licence that is a named pipe", Special::pipe, [](Description& d) { d.product["license"] = "special"; }, "",
         "tarrowin-pack: .*/product.ini:\\d+: licence not a regular file: the licence '.*/special' is a named pipe "
         "\\(FIFO\\); .*\n"},
        {"a picture that is a named pipe", Special::pipe, [](Description&) {}, "[art]\npage_picture = special\n",
         "tarrowin-pack: .*/product.ini:\\d+: picture not a regular file: page_picture '.*/special' is a named pipe "
         "\\(FIFO\\); .*\n"},
        {"a description that is a named pipe", Special::pipe, [](Description&) {}, "DESCRIPTION",
         "tarrowin-pack: .*/product/product.ini: cannot read the product description: '.*/product/product.ini' is a "
         "named pipe \\(FIFO\\), not a regular file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Description d;
        c.names(d);
        const fs::path product = host_product("special", d.text() + (c.art == "DESCRIPTION" ? "" : c.art));
        const fs::path special = c.art == "DESCRIPTION" ? product / "product.ini" : product / "special";
        if (c.art == "DESCRIPTION") fs::remove(special);
        switch (c.special) {
            case Special::pipe: ASSERT_EQ(mkfifo(special.c_str(), 0644), 0); break;
            case Special::link_to_pipe:
                ASSERT_EQ(mkfifo((product / "pipe").c_str(), 0644), 0);
                fs::create_symlink("pipe", special);
                break;
            case Special::socket: {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                ASSERT_LT(special.string().size(), sizeof address.sun_path);
                std::strcpy(address.sun_path, special.c_str());
                const int s = socket(AF_UNIX, SOCK_STREAM, 0);
                ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
                close(s);
                break;
            }
            case Special::folder: fs::create_directory(special); break;
            case Special::none: break;
        }
        const fs::path err = product.parent_path() / "err.txt";
        const int status = std::system(("timeout 60 " TARROWIN_BINARY_DIR "/bin/tarrowin-pack '" +
                                        (product / "product.ini").string() + "' '" + (product / "out").string() +
                                        "' 2>'" + err.string() + "'")
                                           .c_str());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_NE(WEXITSTATUS(status), 124) << "the packing hung";
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_TRUE(std::regex_match(read_text(err), std::regex(c.message))) << read_text(err);
    }
}

// A link is followed to the file it leads to, which is packed, and a note says so; a file
// that lies outside the description's folder, by its path or through a link, is packed too,
// with a warning that names it and where it resolves. Files inside say nothing.
TEST(PackSources, LinksAndFilesOutsideTheDescriptionsFolderAreSaid) {
    const std::string drive = art_dir + "/drive.bmp";
    const struct {
        const char* what;
        std::function<void(Description&)> names;
        std::string art;
        std::vector<std::string> messages;  // regular expressions, in order
        bool linked_description = false;    // product.ini is a link to real.ini beside it
    } cases[] = {
        {"files inside", [](Description&) {}, "", {}},
        {"a description that is a link", [](Description&) {}, "",
         {".*/product/product.ini: note: the description is a symbolic link to '.*/product/real.ini'; the paths it "
          "gives are taken from the link's folder"},
         true},
        {"a source beside the folder", [](Description& d) { d.entries[1].source = "../secret/key.txt"; }, "",
         {".*/product/product.ini:\\d+: warning: entry 1 \\(Update.exe\\) source '.*/product/\\.\\./secret/key.txt' lies "
          "outside the description's folder '.*/product': it resolves to '.*/secret/key.txt'; it is packed, but a "
          "product's files belong in its folder"}},
        {"a licence beside the folder", [](Description& d) { d.product["license"] = "../secret/terms.txt"; }, "",
         {".*/product.ini:\\d+: warning: the licence '.*/product/../secret/terms.txt' lies outside the description's "
          "folder '.*/product': it resolves to '.*/secret/terms.txt'; .*"}},
        {"a picture by its absolute path", [](Description&) {}, "[art]\npage_picture = " + drive + "\n",
         {".*/product.ini:\\d+: warning: page_picture '" + drive + "' lies outside the description's folder "
          "'.*/product': it resolves to '.*/resources/art/drive.bmp'; .*"}},
        {"a link inside that leads outside", [](Description& d) { d.entries[3].source = "files/inside.bin"; }, "",
         {".*/product.ini:\\d+: note: entry 3 \\(Prog.hlp\\) source '.*/product/files/inside.bin' is a symbolic link; "
          "the file it leads to, '.*/secret/key.txt', is packed",
          ".*/product.ini:\\d+: warning: entry 3 \\(Prog.hlp\\) source '.*/product/files/inside.bin' lies outside the "
          "description's folder '.*/product': it resolves to '.*/secret/key.txt'; .*"}},
        {"a link to a file inside", [](Description& d) { d.entries[4].source = "files/readme.txt"; }, "",
         {".*/product.ini:\\d+: note: entry 4 \\(ReadMe.txt\\) source '.*/product/files/readme.txt' is a symbolic "
          "link; the file it leads to, '.*/product/a.bin', is packed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Description d;
        c.names(d);
        const fs::path product = host_product("places", d.text() + c.art);
        fs::create_directories(product.parent_path() / "secret");
        std::ofstream(product.parent_path() / "secret" / "key.txt") << "the key";
        std::ofstream(product.parent_path() / "secret" / "terms.txt") << "Other terms.\n";
        fs::create_directories(product / "files");
        fs::create_symlink("../../secret/key.txt", product / "files" / "inside.bin");
        fs::create_symlink("../a.bin", product / "files" / "readme.txt");
        if (c.linked_description) {
            fs::rename(product / "product.ini", product / "real.ini");
            fs::create_symlink("real.ini", product / "product.ini");
        }
        const pack::PackOutput out = pack_host(product);
        ASSERT_EQ(out.warnings.size(), c.messages.size()) << ::testing::PrintToString(out.warnings);
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_TRUE(std::regex_match(out.warnings[i], std::regex(c.messages[i]))) << out.warnings[i];
    }
}

// A source rewritten while it is packed may give part of one version and part of another; at
// its old size only its modification time tells. The test rewrites the source in place between
// the packer's last read and its end, at the same size, and moves its time by a nanosecond.
TEST(PackSources, ASourceWrittenWhileItIsPackedStopsThePackEvenAtItsOldSize) {
    class Rewritten : public pack::PayloadSource {
    public:
        Rewritten(std::unique_ptr<pack::PayloadSource> source, fs::path path, bool rewrite)
            : source_(std::move(source)), path_(std::move(path)), rewrite_(rewrite) {}
        std::uint64_t size() const override { return source_->size(); }
        std::optional<std::size_t> read(std::span<std::uint8_t> room) override {
            const std::optional<std::size_t> n = source_->read(room);
            got_ += n.value_or(0);
            if (rewrite_ && n && *n && got_ == source_->size()) {
                struct stat before {};
                EXPECT_EQ(stat(path_.c_str(), &before), 0);
                std::ofstream(path_, std::ios::binary | std::ios::trunc) << std::string(got_, 'y');
                timespec times[2] = {before.st_atim, before.st_mtim};
                times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
                EXPECT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
            }
            return n;
        }
        bool changed() const override { return source_->changed(); }

    private:
        std::unique_ptr<pack::PayloadSource> source_;
        fs::path path_;
        bool rewrite_;
        std::uint64_t got_ = 0;
    };
    for (const char* codec : {"lzhuf", "lzma"}) {
        for (bool rewrite : {false, true}) {
            SCOPED_TRACE(std::string(codec) + (rewrite ? ", rewritten" : ", left alone"));
            Description d;
            d.product["codec"] = codec;
            d.entries[1].source = "c.bin";
            const fs::path product = host_product("rewritten", d.text());
            std::ofstream(product / "c.bin", std::ios::binary) << std::string(5000, 'c');
            const pack::SourceOpener open = [&](const std::string& path) -> std::unique_ptr<pack::PayloadSource> {
                std::unique_ptr<pack::PayloadSource> source = pack::open_host_source(path);
                if (!source) return nullptr;
                return std::make_unique<Rewritten>(std::move(source), path, rewrite && fs::path(path).filename() == "c.bin");
            };
            try {
                pack_host(product, open);
                EXPECT_FALSE(rewrite) << "packed a source written while it was read";
            } catch (const pack::PackError& e) {
                EXPECT_TRUE(rewrite) << e.what();
                EXPECT_TRUE(std::regex_match(e.what(), std::regex(".*/product.ini:\\d+: payload source changed while it was "
                                                                  "packed: entry 1 \\(Update.exe\\) reads '.*/c.bin', which "
                                                                  "was written while it was read \\(its size or modification "
                                                                  "time changed\\); build again once it is written")))
                    << e.what();
            }
        }
    }
}

// A refusal quotes what it refuses, but of a value of megabytes only the first 60
// characters, and says how long it is.
TEST(PackDescription, AnOverLongValueIsQuotedByItsHeadAndLength) {
    const std::string huge(10485760, 'A');
    const std::string head = std::string(60, 'A') + "\xE2\x80\xA6";
    const struct {
        const char* what;
        std::function<void(Description&)> breaks;
        std::string message;  // a regular expression, HEAD standing for the quoted head
    } cases[] = {
        {"a name", [&](Description& d) { d.product["name"] = huge; },
         "text too long: name \"HEAD\" has 10,485,760 characters; at most 19 fit"},
        {"an unknown key", [&](Description& d) { d.product[huge] = "1"; },
         "unknown key 'HEAD' \\(10,485,760 characters\\) in \\[product\\]"},
        {"a flag", [&](Description& d) { d.entries[2].flags = huge; },
         "unknown flag 'HEAD' \\(10,485,760 characters\\): the flags are .*"},
        {"a count", [&](Description& d) { d.product["file_count"] = "1" + huge; },
         "file_count is not a number: '1A{59}\xE2\x80\xA6' \\(10,485,761 characters\\)"},
        {"a timestamp", [&](Description& d) { d.product["file_timestamp"] = huge; },
         "file_timestamp must read YYYY-MM-DD HH:MM:SS\\[.mmm\\], not 'HEAD' \\(10,485,760 characters\\)"},
        {"a codec", [&](Description& d) { d.product["codec"] = huge; },
         "unknown codec: codec 'HEAD' \\(10,485,760 characters\\) is none of lzhuf \\(the default\\) and lzma"},
        {"a folder of the build's texts", [&](Description& d) { d.product["folder_base"] = "C:\\" + huge; },
         "text too long: folder_base \"C:\\\\A{57}\xE2\x80\xA6\" has 10,485,763 characters; at most 199 fit"},
        {"a resource name", [&](Description& d) { d.entries[1].resource = huge; },
         "text too long: resource \"HEAD\" has 10,485,760 characters; at most 15 fit"},
        {"a source", [&](Description& d) { d.entries[1].source = huge; },
         "payload source unreadable: entry 1 \\(Update.exe\\) reads 'dir/A{56}\xE2\x80\xA6' \\(10,485,764 characters\\)"},
        {"a licence", [&](Description& d) { d.product["license"] = huge; },
         "licence text missing: 'dir/A{56}\xE2\x80\xA6' \\(10,485,764 characters\\) cannot be read; .*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Description d;
        c.breaks(d);
        const std::string message = pack_error(d);
        EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
        const std::string expected = std::regex_replace(c.message, std::regex("HEAD"), head);
        EXPECT_TRUE(std::regex_match(message, std::regex("dir/product.ini:\\d+: " + expected))) << message.substr(0, 400);
    }
    // Up to 60 characters a value is quoted whole; a UTF-8 character counts once and is never cut.
    const std::string whole(60, 'k'), accented = std::string(59, 'k') + "\xC3\xA9\xC3\xA9";
    for (const auto& [key, shown] : {std::pair{whole, "'" + whole + "'"},
                                     std::pair{accented, "'" + accented.substr(0, 61) + "\xE2\x80\xA6' (61 characters)"}}) {
        Description d;
        d.product[key] = "1";
        EXPECT_TRUE(pack_error(d).ends_with(": unknown key " + shown + " in [product]")) << pack_error(d);
    }
}

// Streams stay in memory while all of them fit the budget together; the one that would pass
// it goes into its file whole, the part already kept included, and gives its room back.
TEST(PackStreams, StreamsStayInMemoryWithinTheBudgetAndTheRestGoToFiles) {
    const std::string folder = testing::TempDir() + "kept-streams";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::map<std::string, std::string> kept;
    const pack::SinkOpener open = pack::streams_kept_within(100, kept, folder);
    auto write = [&](const std::string& name, const std::vector<std::string>& pieces) {
        std::unique_ptr<pack::StreamSink> sink = open(name);
        for (const std::string& piece : pieces)
            sink->write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
        EXPECT_TRUE(sink->finish()) << name;
    };
    write("a.lzh", {std::string(30, 'a'), std::string(30, 'A')});
    write("b.lzh", {std::string(30, 'b'), std::string(30, 'B')});  // passes 100 at its second piece
    {
        std::unique_ptr<pack::StreamSink> abandoned = open("d.lzh");  // its room comes back unfinished
        abandoned->write(std::span(reinterpret_cast<const std::uint8_t*>("dddddddddd"), 10));
    }
    write("c.lzh", {std::string(40, 'c')});  // fits beside a, in the room b and d gave back
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept["a.lzh"], std::string(30, 'a') + std::string(30, 'A'));
    EXPECT_EQ(kept["c.lzh"], std::string(40, 'c'));
    EXPECT_EQ(kept.count("b.lzh"), 0u);
    EXPECT_EQ(pack::read_host_file(folder + "/b.lzh"), std::string(30, 'b') + std::string(30, 'B'));
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.lzh"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/d.lzh"));
}
