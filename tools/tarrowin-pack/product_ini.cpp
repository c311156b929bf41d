#include "product_ini.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "common/quoted_value.h"
#include "common/utf8.h"
#include "common/windows1252.h"
#include "pack_error.h"
#include "uninstaller_section.h"

namespace pack {

namespace {

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string code_point_name(char32_t cp) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    return hex;
}

// A whole number in decimal, as people write it: a leading zero is no octal prefix, and
// nothing may follow the digits.
long parse_number(const std::string& value, const std::string& path, int line, const std::string& key) {
    if (value.empty()) fail_at(path, line, key + " needs a number");
    std::size_t at = value[0] == '-' ? 1 : 0;
    if (at == value.size() || value.find_first_not_of("0123456789", at) != std::string::npos)
        fail_at(path, line, key + " is not a number: " + tools::quoted_value(value, '\''));
    errno = 0;
    const long v = std::strtol(value.c_str(), nullptr, 10);
    if (errno == ERANGE) fail_at(path, line, key + " is too large: " + tools::quoted_value(value, '\''));
    return v;
}

// A number among the flags: hexadecimal after "0x", as flags are usually written, else decimal.
std::uint64_t parse_flag_number(const std::string& term, const std::string& path, int line) {
    const bool hex = term.size() > 2 && term[0] == '0' && (term[1] == 'x' || term[1] == 'X');
    const std::string digits = hex ? term.substr(2) : term;
    if (digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        fail_at(path, line, "flags is not a number: " + tools::quoted_value(term, '\''));
    errno = 0;
    const unsigned long long v = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (errno == ERANGE || v > 0xFFFFFFFFull) fail_at(path, line, "flags out of range: " + tools::quoted_value(term, '\''));
    return v;
}

const char* const FLAG_NAMES_LIST = "ENTRY_IN_PROGRAM_DIR, ENTRY_TO_WINDOWS_DIR, ENTRY_ALWAYS_WRITE, ENTRY_DISPLAY_ICON";

std::uint32_t parse_flags(const std::string& value, const std::string& path, int line) {
    static const std::map<std::string, std::uint32_t> names = {
        {"ENTRY_IN_PROGRAM_DIR", 0x01}, {"ENTRY_TO_WINDOWS_DIR", 0x02}, {"ENTRY_ALWAYS_WRITE", 0x10},
        {"ENTRY_DISPLAY_ICON", 0x20}};
    if (value.empty())
        fail_at(path, line, std::string("flags is empty: an entry needs ENTRY_IN_PROGRAM_DIR or ENTRY_TO_WINDOWS_DIR, "
                                     "joined with '|' (the flags are ") + FLAG_NAMES_LIST + ")");
    std::uint64_t flags = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = value.find('|', start);
        std::string term = trim(value.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        auto named = names.find(term);
        if (named != names.end()) {
            flags |= named->second;
        } else if (!term.empty() && std::isdigit(static_cast<unsigned char>(term[0]))) {
            flags |= parse_flag_number(term, path, line);
        } else {
            fail_at(path, line, "unknown flag " + tools::quoted_value(term, '\'') + ": the flags are " + FLAG_NAMES_LIST + ", or a number");
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return static_cast<std::uint32_t>(flags);
}

// Reads `count` decimal digits at `at` into `out`; false when they are not there.
bool take_digits(const std::string& text, std::size_t& at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool take_char(const std::string& text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// YYYY-MM-DD HH:MM:SS with an optional fraction of a second (".5" is 500 ms), and
// nothing after it.
Timestamp parse_timestamp(const std::string& value, const std::string& path, int line) {
    Timestamp t;
    t.line = line;
    std::size_t at = 0;
    bool ok = take_digits(value, at, 4, t.year) && take_char(value, at, '-') && take_digits(value, at, 2, t.month) &&
              take_char(value, at, '-') && take_digits(value, at, 2, t.day) && take_char(value, at, ' ');
    while (ok && at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
    ok = ok && take_digits(value, at, 2, t.hour) && take_char(value, at, ':') && take_digits(value, at, 2, t.minute) &&
         take_char(value, at, ':') && take_digits(value, at, 2, t.second);
    if (ok && take_char(value, at, '.')) {
        int scale = 100, digit = 0, digits = 0;
        while (digits < 3 && take_digits(value, at, 1, digit)) {
            t.milliseconds += digit * scale;
            scale /= 10;
            ++digits;
        }
        ok = digits > 0;
    }
    if (!ok || at != value.size())
        fail_at(path, line, "file_timestamp must read YYYY-MM-DD HH:MM:SS[.mmm], not " + tools::quoted_value(value, '\''));
    return t;
}

// A value as its section keeps it, with the line and key it came from: a text in
// Windows-1252, a host path as written, a decimal count.
TextValue text_value(const std::string& key, const std::string& value, const std::string& path, int line) {
    return TextValue{to_windows1252(value, path, line), line, key};
}

TextValue path_value(const std::string& key, const std::string& value, int line) { return TextValue{value, line, key}; }

CountValue count_value(const std::string& key, const std::string& value, const std::string& path, int line) {
    return CountValue{parse_number(value, path, line, key), line, key};
}

// The keys of [product] that hold a text, and where each goes.
TextValue* product_text(ProductDescription& product, const std::string& key) {
    const std::pair<const char*, TextValue ProductDescription::*> keys[] = {
        {"name", &ProductDescription::name},
        {"version", &ProductDescription::version},
        {"tagline", &ProductDescription::tagline},
        {"publisher", &ProductDescription::publisher},
        {"web_page", &ProductDescription::web_page},
        {"support_email", &ProductDescription::support_email},
        {"home_page", &ProductDescription::home_page},
        {"publisher_key", &ProductDescription::publisher_key},
        {"version_key_suffix", &ProductDescription::version_key_suffix},
        {"auto_start_value", &ProductDescription::auto_start_value},
        {"folder_base", &ProductDescription::folder_base},
        {"footer_line", &ProductDescription::footer_line},
        {"welcome_line", &ProductDescription::welcome_line},
        {"installer_name", &ProductDescription::installer_name},
    };
    for (const auto& [name, member] : keys)
        if (key == name) return &(product.*member);
    return nullptr;
}

void read_product_key(ProductDescription& product, const std::string& key, const std::string& value, int line) {
    const std::string& path = product.path;
    if (TextValue* text = product_text(product, key)) {
        *text = text_value(key, value, path, line);
    } else if (key == "license") {
        product.license = path_value(key, value, line);
    } else if (key == "codec") {
        product.codec = text_value(key, value, path, line);
    } else if (key == "file_timestamp") {
        product.file_timestamp = parse_timestamp(value, path, line);
    } else if (key == "file_count") {
        product.file_count = count_value(key, value, path, line);
    } else if (key == "shortcut_count") {
        product.shortcut_count = count_value(key, value, path, line);
    } else {
        fail_at(path, line, "unknown key " + tools::quoted_value(key, '\'') + " in [product]");
    }
}

void read_art_key(ProductDescription& product, const std::string& key, const std::string& value, int line) {
    for (int id = 0; id < ART_COUNT; ++id) {
        if (key == ART_KEYS[id]) {
            product.art[id] = path_value(key, value, line);
            return;
        }
    }
    std::string valid;
    for (int id = 0; id < ART_COUNT; ++id) valid += std::string(id ? ", " : "") + ART_KEYS[id];
    fail_at(product.path, line, "unknown key " + tools::quoted_value(key, '\'') + " in [art]: the pictures are " + valid);
}

// A path below a destination as the installer reads it: a slash is a backslash.
TextValue windows_path_value(const std::string& key, const std::string& value, const std::string& path, int line) {
    TextValue text = text_value(key, value, path, line);
    std::replace(text.text.begin(), text.text.end(), '/', '\\');
    return text;
}

void read_entry_key(ProductDescription& product, const std::string& key, const std::string& value, int line) {
    const std::string& path = product.path;
    EntryDescription& entry = product.entries.back();
    if (key == "file") {
        entry.file_name = windows_path_value(key, value, path, line);
        // The source it names by default is a host path, so it keeps the UTF-8 spelling.
        if (!entry.source.given()) entry.source.text = value;
    }
    else if (key == "flags") entry.flags = CountValue{static_cast<long>(parse_flags(value, path, line)), line, key};
    else if (key == "resource") {
        entry.resource_name = text_value(key, value, path, line);
        entry.resource_named = true;
    }
    else if (key == "shortcut") entry.shortcut_name = text_value(key, value, path, line);
    else if (key == "source") entry.source = path_value(key, value, line);
    else fail_at(path, line, "unknown key " + tools::quoted_value(key, '\'') + " in [entry]");
}

// yes or no, as a [tree] key says it.
bool yes_or_no(const std::string& key, const std::string& value, const std::string& path, int line) {
    if (value == "yes") return true;
    if (value == "no") return false;
    fail_at(path, line, key + " is yes or no, not " + tools::quoted_value(value, '\''));
}

void read_tree_key(ProductDescription& product, const std::string& key, const std::string& value, int line) {
    const std::string& path = product.path;
    TreeDescription& tree = product.trees.back();
    if (key == "source") {
        tree.source = path_value(key, value, line);
    } else if (key == "to") {
        tree.to = text_value(key, value, path, line);
        if (value != "program" && value != "windows")
            fail_at(path, line, "unknown destination: to " + tools::quoted_value(value, '\'') +
                                    " is none of program (the default) and windows");
        tree.windows = value == "windows";
    } else if (key == "into") {
        tree.into = windows_path_value(key, value, path, line);
    } else if (key == "always_write") {
        tree.always_write = text_value(key, value, path, line);
        tree.write_always = yes_or_no(key, value, path, line);
    } else if (key == "exclude") {
        tree.exclude = text_value(key, value, path, line);
        for (std::size_t start = 0; start <= value.size();) {
            std::size_t comma = value.find(',', start);
            if (comma == std::string::npos) comma = value.size();
            std::string pattern = trim(value.substr(start, comma - start));
            std::replace(pattern.begin(), pattern.end(), '/', '\\');
            if (!pattern.empty()) tree.patterns.push_back(pattern);
            start = comma + 1;
        }
    } else {
        fail_at(path, line,
                "unknown key " + tools::quoted_value(key, '\'') +
                    " in [tree]: the keys are source, to, into, always_write and exclude");
    }
}

// Keys an entry may leave out take what the entry's other keys say.
void complete_entry(ProductDescription& product, const std::set<std::string>& keys) {
    EntryDescription& entry = product.entries.back();
    for (const char* key : {"file", "flags"})
        if (!keys.count(key)) fail_at(product.path, entry.line, std::string("[entry] lacks '") + key + "'");
    if (!entry.resource_name.given())
        entry.resource_name.text = "FILE" + std::to_string(product.entries.size() - 1);
    if (!entry.shortcut_name.given()) entry.shortcut_name.text = "-";
    // A key left out is told by the [entry] heading's line.
    const std::pair<TextValue*, const char*> defaults[] = {
        {&entry.resource_name, "resource"}, {&entry.shortcut_name, "shortcut"}, {&entry.source, "source"}};
    for (const auto& [value, key] : defaults) {
        if (value->given()) continue;
        value->line = entry.line;
        value->key = key;
    }
}

}  // namespace

std::string to_windows1252(const std::string& utf8, const std::string& path, int line) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const std::size_t length = tools::read_utf8(utf8, i, cp);
        if (length == 0) fail_at(path, line, "the text is not UTF-8");
        int byte = tools::windows1252_byte(cp);
        if (byte < 0)
            fail_at(path, line, "character not in Windows-1252: '" + utf8.substr(i, length) + "' (" + code_point_name(cp) +
                                 ") cannot be written in the program's code page");
        out.push_back(static_cast<char>(byte));
        i += length;
    }
    return out;
}

const char* const ART_KEYS[ART_COUNT] = {"page_picture", "group_picture", "banner",       "banner_band",
                                         "rule",         "icon",          "shortcut_icon"};

ProductDescription parse_product_ini(const std::string& file_text, const std::string& path) {
    ProductDescription product;
    product.path = path;
    enum class Section { None, Product, Art, Entry, Uninstaller, Tree } section = Section::None;
    std::set<std::string> product_keys, art_keys, entry_keys, uninstaller_keys, tree_keys;
    bool product_seen = false, art_seen = false;

    auto finish_section = [&]() {
        if (section == Section::Entry) complete_entry(product, entry_keys);
        if (section == Section::Tree && !tree_keys.count("source"))
            fail_at(path, product.trees.back().line, "[tree] lacks 'source', the folder whose files it installs");
    };

    // An editor may save the description with a byte-order mark; it is no part of the text.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = file_text.compare(0, bom.size(), bom) == 0 ? file_text.substr(bom.size()) : file_text;

    int line_number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++line_number;
        // A NUL would end the text early wherever the installer reads it.
        if (line.find('\0') != std::string::npos) fail_at(path, line_number, "the line holds a NUL byte; a description is text");
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            if (line.back() != ']') fail_at(path, line_number, "a section heading ends with ']'");
            const std::string name = trim(line.substr(1, line.size() - 2));
            finish_section();
            if (name == "product") {
                if (product_seen) fail_at(path, line_number, "[product] appears twice");
                product_seen = true;
                section = Section::Product;
            } else if (name == "art") {
                if (art_seen) fail_at(path, line_number, "[art] appears twice");
                art_seen = true;
                section = Section::Art;
            } else if (name == "uninstaller") {
                if (product.uninstaller.given()) fail_at(path, line_number, "[uninstaller] appears twice");
                product.uninstaller.line = line_number;
                section = Section::Uninstaller;
            } else if (name == "entry") {
                section = Section::Entry;
                entry_keys.clear();
                product.entries.push_back(EntryDescription{});
                product.entries.back().line = line_number;
            } else if (name == "tree") {
                section = Section::Tree;
                tree_keys.clear();
                product.trees.push_back(TreeDescription{});
                product.trees.back().line = line_number;
            } else {
                fail_at(path, line_number, "unknown section [" + tools::quoted_value(name, 0) + "]");
            }
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) fail_at(path, line_number, "expected 'key = value'");
        const std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);

        if (section == Section::None) fail_at(path, line_number, tools::quoted_value(key, '\'') + " stands before any section");
        std::set<std::string>& seen = section == Section::Product       ? product_keys
                                      : section == Section::Art         ? art_keys
                                      : section == Section::Uninstaller ? uninstaller_keys
                                      : section == Section::Tree        ? tree_keys
                                                                        : entry_keys;
        if (!seen.insert(key).second) fail_at(path, line_number, tools::quoted_value(key, '\'') + " is given twice");

        if (section == Section::Product) read_product_key(product, key, value, line_number);
        else if (section == Section::Art) read_art_key(product, key, value, line_number);
        else if (section == Section::Uninstaller) read_uninstaller_key(product, key, value, line_number);
        else if (section == Section::Tree) read_tree_key(product, key, value, line_number);
        else read_entry_key(product, key, value, line_number);
    }
    finish_section();
    add_uninstaller_entry(product);
    product.listed_entries = product.entries.size();
    product.end_line = line_number;
    if (!product_seen) fail_at(path, line_number, "the description has no [product] section");
    static const char* const required[] = {"name", "version", "tagline", "publisher", "web_page", "file_timestamp",
                                           "support_email"};
    for (const char* key : required)
        if (!product_keys.count(key)) fail_at(path, line_number, std::string("[product] lacks '") + key + "'");
    return product;
}

}  // namespace pack
