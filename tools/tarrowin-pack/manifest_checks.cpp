#include "manifest_checks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "common/quoted_value.h"
#include "common/utf8.h"
#include "common/windows1252.h"
#include "core/manifest.h"
#include "pack_error.h"

namespace pack {

namespace {

[[noreturn]] void broken(const ProductDescription& product, int line, const std::string& constraint,
                         const std::string& detail) {
    fail_at(product.path, line, constraint + ": " + detail);
}

// Windows-1252 letters in upper case: ASCII and the accented letters of Latin-1.
std::string upper(std::string s) {
    for (char& c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = static_cast<char>(u - 0x20);
        else if (u == 0x9A || u == 0x9C || u == 0x9E) c = static_cast<char>(u - 0x10);
        else if (u == 0xFF) c = static_cast<char>(0x9F);
    }
    return s;
}

std::string entry_label(std::size_t index, const EntryDescription& entry) {
    return "entry " + std::to_string(index) + " (" + tools::quoted_value(entry.file_name.text, 0) + ")";
}

// A value as a message names it: its key and its text.
std::string quoted(const TextValue& value, bool with_length = true) {
    return value.key + " " + tools::quoted_value(value.text, '"', with_length);
}

void check_fits(const ProductDescription& product, const TextValue& value, int width) {
    if (value.text.size() + 1 > static_cast<std::size_t>(width))
        broken(product, value.line, "text too long",
               quoted(value, false) + " has " + tools::grouped_number(value.text.size()) + " characters; at most " +
                   std::to_string(width - 1) + " fit");
}

// The title shows the version after a "v" of its own: "Gadget v1.0".
void check_version(const ProductDescription& product) {
    const TextValue& version = product.version;
    if (!version.text.empty() && (version.text[0] == 'v' || version.text[0] == 'V'))
        broken(product, version.line, "version starts with a \"v\"",
               quoted(version) + ": the pages put a \"v\" before the version themselves (" +
                   tools::quoted_value(product.name.text + " v" + version.text.substr(1)) + "), so write " +
                   version.key + " = " + tools::quoted_value(version.text.substr(1), 0));
}

void check_text_fields(const ProductDescription& product) {
    check_fits(product, product.name, PRODUCT_NAME_SIZE);
    check_fits(product, product.version, PRODUCT_VERSION_SIZE);
    check_fits(product, product.tagline, TAGLINE_SIZE);
    check_fits(product, product.publisher, PUBLISHER_NAME_SIZE);
    check_fits(product, product.web_page, WEB_PAGE_SIZE);
    for (const EntryDescription& e : product.entries) {
        check_fits(product, e.file_name, ENTRY_FILE_NAME_SIZE);
        check_fits(product, e.resource_name, ENTRY_RESOURCE_NAME_SIZE);
        check_fits(product, e.shortcut_name, ENTRY_SHORTCUT_NAME_SIZE);
    }
    check_version(product);
}

// A count the description gives names its key; one it leaves out is what the entries say.
std::string count_text(const CountValue& count, const std::string& made_from) {
    return count.given() ? count.key + " " + std::to_string(count.value) : made_from;
}

void check_counts(const ProductDescription& product) {
    const long entries = static_cast<long>(product.entries.size());
    if (entries > MANIFEST_ENTRY_LIMIT)
        broken(product, product.entries[MANIFEST_ENTRY_LIMIT].file_name.line, "too many entries",
               std::to_string(entries) + " entries; an installer counts at most " +
                   std::to_string(MANIFEST_ENTRY_LIMIT) + " files");
    const CountValue& files = product.file_count;
    const CountValue& shortcuts = product.shortcut_count;
    for (const CountValue* count : {&files, &shortcuts})
        if (count->value < 0)
            broken(product, count->line, "count below zero",
                   count_text(*count, "") + " is negative; a count is 0 or more, and the description may leave it out");
    const std::string installed =
        count_text(files, "the " + std::to_string(entries) + " entries (file_count left out: every entry)");
    if (shortcuts.value > files.value)
        broken(product, shortcuts.line, "shortcut count above file count",
               count_text(shortcuts, "") + " exceeds " + installed);
    if (files.value > entries)
        broken(product, files.line, "file count above entries",
               count_text(files, "") + " exceeds the " + std::to_string(entries) + " entries");
    if (files.value < 5) {
        if (files.given())
            broken(product, files.line, "read-me entry not installed",
                   count_text(files, "") + " leaves out entry 4, the read-me file; it must be at least 5");
        broken(product, product.end_line, "read-me entry missing",
               "the description has " + std::to_string(entries) +
                   " entries; a product needs at least 5: entry 0 is the uninstaller and entry 4 the read-me file");
    }
    // A tree's files come after the listed entries, in an order of their names: no fixed
    // role can fall to one of them.
    if (product.listed_entries < 5)
        broken(product, product.trees.front().line, "read-me entry missing",
               "the [entry] list has " + std::to_string(product.listed_entries) +
                   " entries; a product needs at least 5 there, before the files of its trees: entry 0 is the "
                   "uninstaller and entry 4 the read-me file");
}

// Each of the leading ShortcutCount entries makes a link file named after its shortcut,
// so "-" there is a mistake, not a wish for no shortcut.
void check_shortcut_range(const ProductDescription& product) {
    for (long i = 0; i < product.shortcut_count.value; ++i) {
        const EntryDescription& e = product.entries[static_cast<std::size_t>(i)];
        if (e.shortcut_name.text == "-")
            broken(product, e.shortcut_name.line, "no shortcut name inside the shortcut range",
                   entry_label(static_cast<std::size_t>(i), e) + " is among the first " +
                       std::to_string(product.shortcut_count.value) +
                       " entries, which get a shortcut each, but its shortcut is \"-\"; name the shortcut or "
                       "lower shortcut_count");
    }
}

// Windows finds file names without regard to case, so two entries whose names differ
// only in case would overwrite each other.
void check_unique_file_names(const ProductDescription& product) {
    std::map<std::pair<bool, std::string>, std::size_t> seen;
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        const bool windows = e.flags.value & ENTRY_TO_WINDOWS_DIR;
        auto [at, fresh] = seen.emplace(std::pair{windows, upper(e.file_name.text)}, i);
        if (!fresh)
            broken(product, e.file_name.line, "file name used twice in one folder",
                   entry_label(i, e) + " and " + entry_label(at->second, product.entries[at->second]) +
                       " are both written into the " + (windows ? "Windows" : "program") +
                       " folder; names differing only in case are the same file there");
    }
}

// A path names a file or a folder, never both: a file whose path is another entry's folder
// in the same destination could not be written beside it.
void check_files_and_folders(const ProductDescription& product) {
    std::map<std::pair<bool, std::string>, std::size_t> folders;
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        const std::string path = upper(e.file_name.text);
        for (std::size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
            folders.emplace(std::pair{bool(e.flags.value & ENTRY_TO_WINDOWS_DIR), path.substr(0, slash)}, i);
    }
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        auto folder = folders.find({bool(e.flags.value & ENTRY_TO_WINDOWS_DIR), upper(e.file_name.text)});
        if (folder != folders.end())
            broken(product, e.file_name.line, "file name taken by a folder",
                   entry_label(i, e) + " is a file, but " + entry_label(folder->second, product.entries[folder->second]) +
                       " lies in a folder of that name in the same destination; names differing only in case are "
                       "the same there");
    }
}

// The installer decodes each file into its name with ".partial" added until it is whole,
// and keeps its log beside the uninstaller, named after it with ".log": no entry may take
// such a name, or writing one file would replace another, and a run would take a file of
// the product for its own leftover.
void check_reserved_names(const ProductDescription& product) {
    const std::string temporary = ".PARTIAL";
    std::string log = upper(product.entries[0].file_name.text);
    log = log.substr(0, std::min(log.size(), log.rfind('.'))) + ".LOG";
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        const std::string name = upper(e.file_name.text);
        if (name.size() >= temporary.size() && name.compare(name.size() - temporary.size(), temporary.size(), temporary) == 0)
            broken(product, e.file_name.line, "file name taken by the installer",
                   entry_label(i, e) + ": a name ending in \".partial\" is that of a file the installer is "
                                       "still writing; choose another");
        if ((e.flags.value & ENTRY_TO_WINDOWS_DIR) && (name == log || name == log + temporary))
            broken(product, e.file_name.line, "file name taken by the installer",
                   entry_label(i, e) + ": the installation's log has this name in the Windows folder, beside the "
                                       "uninstaller " + product.entries[0].file_name.text + "; choose another");
    }
}

void check_fixed_roles(const ProductDescription& product) {
    const EntryDescription& uninstaller = product.entries[0];
    if (!(uninstaller.flags.value & ENTRY_TO_WINDOWS_DIR))
        broken(product, uninstaller.flags.line, "uninstaller not in the Windows folder",
               entry_label(0, uninstaller) + " is the uninstaller; its flags must hold ENTRY_TO_WINDOWS_DIR");
    if (uninstaller.file_name.text.find('\\') != std::string::npos)
        broken(product, uninstaller.file_name.line, "uninstaller not in the Windows folder itself",
               entry_label(0, uninstaller) + " is the uninstaller; its log lies beside it, written before any "
                                             "folder is made, so its file is a bare name");
    const EntryDescription& readme = product.entries[4];
    if (readme.flags.value & ENTRY_TO_WINDOWS_DIR)
        broken(product, readme.flags.line, "read-me not in the program folder",
               entry_label(4, readme) + " is the read-me file; its flags must not hold ENTRY_TO_WINDOWS_DIR");
}

void check_destinations(const ProductDescription& product) {
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        const bool program = e.flags.value & ENTRY_IN_PROGRAM_DIR;
        const bool windows = e.flags.value & ENTRY_TO_WINDOWS_DIR;
        if (program == windows)
            broken(product, e.flags.line, "destination not exactly one folder",
                   entry_label(i, e) + ": its flags must hold exactly one of ENTRY_IN_PROGRAM_DIR and "
                                       "ENTRY_TO_WINDOWS_DIR");
    }
}

// Windows' list of programs shows one icon for the product: that of one installed entry.
void check_display_icon(const ProductDescription& product) {
    std::size_t flagged = product.entries.size();
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        if (!(e.flags.value & ENTRY_DISPLAY_ICON)) continue;
        if (flagged < product.entries.size())
            broken(product, e.flags.line, "display icon named twice",
                   entry_label(i, e) + " and " + entry_label(flagged, product.entries[flagged]) +
                       " both hold ENTRY_DISPLAY_ICON; the list of programs shows one icon for the product");
        if (static_cast<long>(i) >= product.file_count.value)
            broken(product, e.flags.line, "display icon not installed",
                   entry_label(i, e) + " holds ENTRY_DISPLAY_ICON but lies beyond file_count " +
                       std::to_string(product.file_count.value) + ", so it is never installed");
        flagged = i;
    }
}

void check_codec(const ProductDescription& product) {
    const std::string& codec = product.codec.text;
    if (product.codec.given() && codec != CODEC_LZHUF && codec != CODEC_LZMA)
        broken(product, product.codec.line, "unknown codec",
               "codec " + tools::quoted_value(codec, '\'') + " is none of " + CODEC_LZHUF + " (the default) and " + CODEC_LZMA);
}

// The installer's own resource among the entries' (RCDATA, compared in upper case).
const char* const INSTALLER_LICENSE_RESOURCE = "LICENSE";

// Resource names are compared without regard to case. Each also names its stream's file
// in the build folder, so it keeps to characters any file system takes. An LZMA product's
// entries share the stream's one resource instead (settle_codec).
void check_resource_names(const ProductDescription& product) {
    if (product.lzma()) return;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        const std::string& name = e.resource_name.text;
        bool plain = !name.empty() && name[0] != '.';
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') plain = false;
        if (!plain)
            broken(product, e.resource_name.line, "resource name not usable",
                   entry_label(i, e) + ": " + quoted(e.resource_name) +
                       "; a name is letters, digits, '_', '-' and '.', not led by '.'");
        if (upper(name) == INSTALLER_LICENSE_RESOURCE)
            broken(product, e.resource_name.line, "resource name taken by the installer",
                   entry_label(i, e) + ": " + quoted(e.resource_name) +
                       " is the name of the installer's licence text; choose another");
        if (!seen.insert(upper(name)).second)
            broken(product, e.resource_name.line, "resource name used twice",
                   entry_label(i, e) + ": " + quoted(e.resource_name) + " is named by an earlier entry too");
    }
}

void check_names_as_paths(const ProductDescription& product) {
    std::string why;
    if (!is_file_name_component(product.name.text, why))
        broken(product, product.name.line, "product name not a file name",
               quoted(product.name) + " " + why +
                   "; it names a folder, a program group and registry keys");
    for (const TreeDescription& tree : product.trees)
        if (tree.into.given() && !is_relative_path(tree.into.text, why))
            broken(product, tree.into.line, "folder path not valid", quoted(tree.into) + " " + why);
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        const EntryDescription& e = product.entries[i];
        if (!is_relative_path(e.file_name.text, why))
            broken(product, e.file_name.line, "file path not valid", entry_label(i, e) + ": " + quoted(e.file_name) + " " + why);
        if (static_cast<long>(i) < product.shortcut_count.value && !is_file_name_component(e.shortcut_name.text, why))
            broken(product, e.shortcut_name.line, "shortcut name not a file name",
                   entry_label(i, e) + ": " + quoted(e.shortcut_name) + " " + why +
                       "; it names the link file");
    }
}

void check_timestamp(const ProductDescription& product) {
    const Timestamp& t = product.file_timestamp;
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    bool valid = t.year >= 1601 && t.year <= 30827 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
                 t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
                 t.second <= 59 && t.milliseconds >= 0 && t.milliseconds <= 999;
    if (valid) valid = t.day <= month_days[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
    if (!valid) broken(product, t.line, "timestamp not a valid time", "file_timestamp names no real date and time");
}

}  // namespace

bool is_file_name_component(const std::string& name, std::string& why) {
    if (name.empty()) {
        why = "is empty";
        return false;
    }
    static const std::string forbidden = "\\/:*?\"<>|";
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            why = "holds a control character";
            return false;
        }
        if (forbidden.find(c) != std::string::npos) {
            why = std::string("holds the character '") + c + "'";
            return false;
        }
    }
    if (name.back() == ' ' || name.back() == '.') {
        why = "ends with a space or a dot";
        return false;
    }
    std::string base = upper(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static const std::set<std::string> devices = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                  "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                  "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    if (devices.count(base)) {
        why = "is the name of a device";
        return false;
    }
    return true;
}

bool is_relative_path(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "is empty";
        return false;
    }
    if (path.front() == '\\') {
        why = "starts with a backslash: it is a path below its folder, not from a drive's root";
        return false;
    }
    if (path.back() == '\\') {
        why = "ends with a backslash: it names a folder, not a file";
        return false;
    }
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) {
            std::string letter;
            if (u >= 0x80) tools::append_utf8(letter, tools::windows1252_code_point(u));
            why = u < 0x80 ? "holds a control character"
                           : "holds '" + letter + "', which is not printable ASCII: the installer writes names through "
                             "the system's ANSI code page, which differs between Windows languages, so any other "
                             "letter could arrive as a different one";
            return false;
        }
    }
    const bool levels = path.find('\\') != std::string::npos;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = path.find('\\', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string level = path.substr(start, slash - start);
        std::string level_why;
        if (level.empty()) {
            why = "holds an empty level (two backslashes together)";
            return false;
        }
        if (level == "." || level == "..") {
            why = "holds the level '" + level + "', which names no folder of its own";
            return false;
        }
        if (!is_file_name_component(level, level_why)) {
            why = levels ? "has the level " + tools::quoted_value(level, '"') + ", which " + level_why : level_why;
            return false;
        }
        start = slash + 1;
    }
    return true;
}

int day_of_week(int year, int month, int day) {
    // Sakamoto's method.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

void settle_counts(ProductDescription& product, std::vector<std::string>& warnings) {
    const long entries = static_cast<long>(product.entries.size());
    if (!product.file_count.given()) product.file_count.value = entries;
    if (!product.shortcut_count.given()) {
        long leading = 0;
        while (leading < product.file_count.value && leading < entries &&
               product.entries[static_cast<std::size_t>(leading)].shortcut_name.text != "-")
            ++leading;
        product.shortcut_count.value = leading;
    }
    // Only the leading entries get shortcuts; a name further down would be dropped unsaid.
    for (long i = std::max(product.shortcut_count.value, 0L); i < std::min(product.file_count.value, entries); ++i) {
        const EntryDescription& e = product.entries[static_cast<std::size_t>(i)];
        if (e.shortcut_name.given() && e.shortcut_name.text != "-")
            warnings.push_back(product.path + ":" + std::to_string(e.shortcut_name.line) + ": warning: " +
                               entry_label(static_cast<std::size_t>(i), e) + " names the shortcut " +
                               tools::quoted_value(e.shortcut_name.text) + ", but only the first " +
                               std::to_string(product.shortcut_count.value) +
                               " entries get one; entries with a shortcut come first");
    }
    if (product.file_count.given() && product.file_count.value >= 0 && product.file_count.value < entries) {
        const std::size_t first = static_cast<std::size_t>(product.file_count.value);
        warnings.push_back(product.path + ":" + std::to_string(product.file_count.line) + ": warning: file_count " +
                           std::to_string(product.file_count.value) + " installs only the first " +
                           std::to_string(first) + " of the " + std::to_string(entries) + " entries; " +
                           entry_label(first, product.entries[first]) +
                           (product.lzma() ? " and those after it are neither packed nor installed"
                                           : " and those after it are packed but never installed") +
                           " (leave file_count out to install every entry)");
    }
}

void check_description(const ProductDescription& product) {
    check_codec(product);
    check_counts(product);
    check_shortcut_range(product);
    check_text_fields(product);
    check_fixed_roles(product);
    check_destinations(product);
    check_display_icon(product);
    check_names_as_paths(product);
    check_unique_file_names(product);
    check_files_and_folders(product);
    check_reserved_names(product);
    check_resource_names(product);
    check_timestamp(product);
}

void settle_codec(ProductDescription& product, std::vector<std::string>& warnings) {
    if (!product.codec.given()) product.codec.text = CODEC_LZHUF;
    if (!product.lzma()) return;
    for (std::size_t i = 0; i < product.entries.size(); ++i) {
        EntryDescription& e = product.entries[i];
        if (e.resource_named)
            warnings.push_back(product.path + ":" + std::to_string(e.resource_name.line) + ": warning: " +
                               entry_label(i, e) + " names resource " + tools::quoted_value(e.resource_name.text) +
                               ", which the LZMA codec leaves unused: every file is a part of one stream in "
                               "the resource " + LZMA_RESOURCE);
        e.resource_name.text = LZMA_RESOURCE;
    }
}

}  // namespace pack
