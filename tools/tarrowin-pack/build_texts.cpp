#include "build_texts.h"

#include <algorithm>
#include <cctype>

#include "common/quoted_value.h"
#include "core/manifest.h"
#include "core/product_texts.h"
#include "manifest_checks.h"
#include "pack_error.h"
#include "page_font.h"

namespace pack {

namespace {

// Room of the two page texts; a longer line would run out of its control.
const int PAGE_LINE_SIZE = 60;

const char* const DEFAULT_INSTALLER_NAME = "Tarrowin";
// A folder base that starts with it starts in the Program Files folder the installing
// system names (the installer asks the shell at run time).
const char* const PROGRAM_FILES_MARK = "{ProgramFiles}";

[[noreturn]] void broken(const ProductDescription& product, const TextValue& value, const std::string& rule,
                         const std::string& detail) {
    fail_at(product.path, value.line, rule + ": " + detail);
}

// The given value, or the default marked with the line of the record field it came from
// and with the key that would have given it.
TextValue given_or(const TextValue& given, const std::string& key, const std::string& made, const TextValue& from) {
    return given.given() ? given : TextValue{made, from.line, key};
}

// How a key's value reads in a message: its key, or the fields its default was made from.
std::string origin(const TextValue& given, const std::string& key, const std::string& made_from) {
    return given.given() ? key : key + " (made from " + made_from + "; give " + key + " to choose another)";
}

void check_room(const ProductDescription& product, const TextValue& value, const std::string& what, int size) {
    if (value.text.size() + 1 > static_cast<std::size_t>(size))
        broken(product, value, "text too long",
               what + " " + tools::quoted_value(value.text, '"', false) + " has " +
                   tools::grouped_number(value.text.size()) + " characters; at most " +
                   std::to_string(size - 1) + " fit");
    if (value.text.empty()) broken(product, value, "text empty", what + " is empty");
}

// A line that one label of a page shows whole: no wider than its room in the page font.
void check_line_width(const ProductDescription& product, const TextValue& value, const std::string& what, int room,
                      const std::string& label) {
    const int width = page_text_width(value.text);
    if (width > room)
        broken(product, value, "text too wide for its page",
               what + " " + tools::quoted_value(value.text) + " is " + std::to_string(width) + " pixels wide in the page font; " +
                   label + " holds " + std::to_string(room) + ": shorten it, or use narrower letters");
}

// The installer's name no wider than its two narrowest rooms (see build_texts.h).
void check_installer_name_width(const ProductDescription& product, const TextValue& name) {
    const struct {
        std::string text;
        int width;
        const char* font;
        int room;
        const char* place;
    } places[] = {
        {name.text + " For Windows", page_text_width(name.text + " For Windows"), "page", WELCOME_LINE_ROOM,
         "the welcome page's name line"},
        {name.text + ":", system_text_width(name.text + ":"), "system", STEP_HEADING_ROOM,
         "the heading of the backdrop's list of steps"},
    };
    for (const auto& p : places)
        if (p.width > p.room)
            broken(product, name, "text too wide for its page",
                   "installer_name \"" + name.text + "\" makes \"" + p.text + "\", " + std::to_string(p.width) +
                       " pixels wide in the " + p.font + " font; " + p.place + " holds " + std::to_string(p.room) +
                       ": shorten it, or use narrower letters");
}

// A name that stands in captions and titles: printable, without outer spaces.
void check_name_text(const ProductDescription& product, const TextValue& value, const std::string& what) {
    for (char c : value.text)
        if (static_cast<unsigned char>(c) < 0x20)
            broken(product, value, "name not printable", what + " " + tools::quoted_value(value.text) + " holds a control character");
    if (value.text.front() == ' ' || value.text.back() == ' ')
        broken(product, value, "name not printable", what + " " + tools::quoted_value(value.text) + " begins or ends with a space");
}

// A registry path of one or more key names: no empty name, so no leading, trailing or
// doubled backslash.
void check_key_path(const ProductDescription& product, const TextValue& value, const std::string& what,
                    bool leading_backslash) {
    std::string path = value.text;
    if (leading_backslash) {
        if (path.empty() || path[0] != '\\')
            broken(product, value, "registry path malformed", what + " " + tools::quoted_value(value.text) + " starts with '\\'");
        path.erase(0, 1);
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('\\', start);
        if (slash == start || start == path.size())
            broken(product, value, "registry path malformed",
                   what + " " + tools::quoted_value(value.text) + " holds an empty key name (a doubled, leading or trailing '\\')");
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

// A folder that the location page proposes: a drive, a colon, a backslash, then folder
// names, without a trailing backslash; or the Program Files folder, as the installing
// system names it, and folder names below it.
void check_folder_base(const ProductDescription& product, const TextValue& value, const std::string& what) {
    const std::string& text = value.text;
    const std::string mark = PROGRAM_FILES_MARK;
    if (text == mark) return;
    const bool program_files = text.compare(0, mark.size() + 1, mark + "\\") == 0;
    const bool drive = text.size() >= 4 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
                       text[2] == '\\';
    if (!drive && !program_files)
        broken(product, value, "folder not a full path",
               what + " " + tools::quoted_value(text) + " must start with a drive, a colon and a backslash, or with " +
                   mark + "\\, and name a folder below it");
    std::size_t start = program_files ? mark.size() + 1 : 3;
    for (;;) {
        std::size_t slash = text.find('\\', start);
        const std::string part = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string why;
        if (!is_file_name_component(part, why))
            broken(product, value, "folder name not a file name",
                   what + " " + tools::quoted_value(text) + ": folder " + tools::quoted_value(part) + " " + why);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
}

// Every installed file of the program folder within the 259 characters of a Windows path
// below the proposed folder. The Program Files folder is taken as 64-bit Windows names it for
// a 32-bit program, the longest of its names.
void check_proposed_paths(const ProductDescription& product, const TextValue& folder_base) {
    const std::string mark = PROGRAM_FILES_MARK;
    std::string folder = folder_base.text;
    const bool program_files = folder.compare(0, mark.size(), mark) == 0;
    if (program_files) folder = "C:\\Program Files (x86)" + folder.substr(mark.size());
    folder += "\\" + product.name.text;
    const std::size_t installed = std::min(product.entries.size(), static_cast<std::size_t>(std::max(0L, product.file_count.value)));
    for (std::size_t i = 0; i < installed; ++i) {
        const EntryDescription& e = product.entries[i];
        const std::size_t length = folder.size() + 1 + e.file_name.text.size();
        if (!(e.flags.value & ENTRY_TO_WINDOWS_DIR) && length > MAX_PATH - 1)
            fail_at(product.path, e.file_name.line,
                    "path too long in the proposed folder: entry " + std::to_string(i) + " (" +
                        tools::quoted_value(e.file_name.text, 0) + ") would take " + std::to_string(length) +
                        " characters in " + tools::quoted_value(folder) +
                        (program_files ? ", where 64-bit Windows puts a 32-bit program's Program Files folder" : "") +
                        "; a Windows path holds at most " + std::to_string(MAX_PATH - 1) +
                        ": shorten the path, or the folder base or the product name");
    }
}

}  // namespace

BuildTexts make_build_texts(const ProductDescription& p) {
    const std::string& publisher = p.publisher.text;
    const std::string& name = p.name.text;
    const std::string major = p.version.text.substr(0, p.version.text.find('.'));
    BuildTexts t;
    t.publisher_key = given_or(p.publisher_key, "publisher_key", "Software\\" + publisher, p.publisher);
    t.version_key_suffix =
        given_or(p.version_key_suffix, "version_key_suffix", "\\Programs\\" + name + "\\Current Version", p.name);
    t.auto_start_value = given_or(p.auto_start_value, "auto_start_value", name + major, p.version);
    t.folder_base = given_or(p.folder_base, "folder_base", PROGRAM_FILES_MARK + std::string("\\") + publisher, p.publisher);
    t.support_email = p.support_email;
    t.home_page = given_or(p.home_page, "home_page", p.web_page.text, p.web_page);
    t.footer_line = given_or(p.footer_line, "footer_line", "stop by the " + publisher + " home page at", p.publisher);
    t.welcome_line = given_or(p.welcome_line, "welcome_line", "The Friendly Installation Wizard",
                              TextValue{"", p.end_line, ""});
    t.installer_name = given_or(p.installer_name, "installer_name", DEFAULT_INSTALLER_NAME, TextValue{"", p.end_line, ""});

    const std::string publisher_key = origin(p.publisher_key, "publisher_key", "the publisher");
    const std::string folder_base = origin(p.folder_base, "folder_base", "the publisher");
    check_room(p, t.publisher_key, publisher_key, PUBLISHER_KEY_SIZE);
    check_key_path(p, t.publisher_key, publisher_key, false);
    const std::string suffix = origin(p.version_key_suffix, "version_key_suffix", "the product name");
    check_room(p, t.version_key_suffix, suffix, VERSION_KEY_SUFFIX_SIZE);
    check_key_path(p, t.version_key_suffix, suffix, true);
    check_room(p, t.auto_start_value, origin(p.auto_start_value, "auto_start_value", "the name and version"),
               AUTO_START_VALUE_SIZE);
    check_room(p, t.folder_base, folder_base, FOLDER_BASE_SIZE);
    check_folder_base(p, t.folder_base, folder_base);
    check_proposed_paths(p, t.folder_base);
    check_room(p, t.support_email, "support_email", SUPPORT_EMAIL_SIZE);
    const std::string home_page = origin(p.home_page, "home_page", "web_page");
    check_room(p, t.home_page, home_page, HOME_PAGE_SIZE);
    const std::string footer_line = origin(p.footer_line, "footer_line", "the publisher");
    check_room(p, t.footer_line, footer_line, PAGE_LINE_SIZE);
    check_line_width(p, t.footer_line, footer_line, FOOTER_LINE_ROOM, "the installing page's footer");
    check_line_width(p, t.home_page, home_page, FOOTER_LINE_ROOM, "the installing page's footer");
    check_room(p, t.welcome_line, "welcome_line", PAGE_LINE_SIZE);
    check_line_width(p, t.welcome_line, "welcome_line", WELCOME_LINE_ROOM, "the welcome page's name text");
    check_room(p, t.installer_name, "installer_name", INSTALLER_NAME_SIZE);
    check_name_text(p, t.installer_name, "installer_name");
    check_installer_name_width(p, t.installer_name);
    return t;
}

}  // namespace pack
