// The product as its description says it, before any check: texts in Windows-1252,
// numbers as read, each value with the line and the key it came from (line 0: the key is
// absent). Every message about a value names that line and key, so a key read through
// the description reader's value helpers is named in its messages without more ado.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct TextValue {
    std::string text;  // Windows-1252; host paths stay as written (UTF-8)
    int line = 0;
    std::string key;   // as the description spells it: "name", "resource"

    bool given() const { return line != 0; }
};

struct CountValue {
    long value = 0;
    int line = 0;
    std::string key;

    bool given() const { return line != 0; }
};

struct EntryDescription {
    TextValue file_name;
    CountValue flags;         // ENTRY_ bits
    TextValue resource_name;  // absent: FILE and the entry's number; with the LZMA codec, LZMA_RESOURCE
    bool resource_named = false;  // the entry has a 'resource' key
    TextValue shortcut_name;  // absent: "-", no shortcut
    TextValue source;         // host path, relative to the description's folder; absent: the file name
    int line = 0;             // the [entry] heading, or the [tree] heading of a tree's file
    bool uninstaller = false;  // Tarrowin's uninstaller, which the build makes: no source of its own
    bool from_tree = false;    // a file of a [tree]: the tree's folder was judged as a whole
};

// [tree]: every regular file below a folder of the product, each an entry after the
// [entry] list's. Keys left out keep line 0.
struct TreeDescription {
    TextValue source;        // host path of the folder, relative to the description
    TextValue to;            // "program" or "windows"; absent: "program"
    TextValue into;          // a folder below the destination, levels joined by backslashes; absent: none
    TextValue always_write;  // "yes" or "no"; absent: "yes"
    TextValue exclude;       // patterns of paths below the folder, separated by commas
    std::vector<std::string> patterns;  // exclude's, backslashes for slashes, without regard to case
    bool windows = false;    // to = windows
    bool write_always = true;
    int line = 0;            // the [tree] heading
};

// [uninstaller]: Tarrowin's own uninstaller as entry 0, made by the build, instead of a
// file the publisher brings.
struct UninstallerDescription {
    TextValue file;      // its name in the Windows folder
    TextValue shortcut;  // absent: "Uninstall"; "-": none
    int line = 0;        // the section's heading; 0 when the section is absent

    bool given() const { return line != 0; }
};

// The payload codecs: LZHUF streams a file each, in resources the entries name; one LZMA
// stream of all the files, whose part for each file lies in one resource of this name.
inline const char* const CODEC_LZHUF = "lzhuf";
inline const char* const CODEC_LZMA = "lzma";
inline const char* const LZMA_RESOURCE = "PAYLOADS";

struct Timestamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
    int line = 0;
};

// The pictures and icons a product may bring; each one it leaves out comes from the
// default set that ships with the tool.
enum ArtId { ART_PAGE_PICTURE, ART_GROUP_PICTURE, ART_BANNER, ART_BANNER_BAND, ART_RULE, ART_ICON, ART_SHORTCUT_ICON,
             ART_COUNT };

struct ProductDescription {
    std::string path;  // of the description, for messages
    TextValue name;
    TextValue version;
    TextValue tagline;
    TextValue publisher;
    TextValue web_page;
    Timestamp file_timestamp;
    CountValue file_count;      // absent: every entry
    CountValue shortcut_count;  // absent: the leading entries that name a shortcut
    // Texts of the build beside the record; absent ones are made from the record.
    TextValue support_email;
    TextValue home_page;
    TextValue publisher_key;
    TextValue version_key_suffix;
    TextValue auto_start_value;
    TextValue folder_base;
    TextValue footer_line;
    TextValue welcome_line;
    TextValue installer_name;
    TextValue license;     // host path; absent: LICENSE.txt
    TextValue codec;       // the payloads' codec, CODEC_LZHUF or CODEC_LZMA; absent: CODEC_LZHUF
    TextValue art[ART_COUNT];  // host paths
    int end_line = 0;          // the last line, where a missing key is reported
    UninstallerDescription uninstaller;
    std::vector<EntryDescription> entries;  // with [uninstaller], entry 0 is the uninstaller
    std::vector<TreeDescription> trees;
    // The entries the [entry] list (and [uninstaller]) gave, before the trees' files: the
    // fixed roles and the shortcuts are theirs.
    std::size_t listed_entries = 0;

    bool lzma() const { return codec.text == CODEC_LZMA; }
};

}  // namespace pack
