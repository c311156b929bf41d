// The Windows build of the installer: a 32-bit GUI program for any Windows that imports only
// Windows' own DLLs and carries, byte for byte, the resources the winsim build links from the
// same script.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <cstdlib>

#include "kernel/resources.h"
#include "pe_image.h"
#include "template_reader.h"

namespace {

const char kProgram[] = TARROWIN_BINARY_DIR "/win32/tarrowin.exe";

// The program as built, or a failure that says why there is none.
const program_file::Image& program() {
    static std::optional<program_file::Image> image;
    static std::string problem;
    if (!image && problem.empty()) {
        std::ifstream in(kProgram, std::ios::binary);
        if (!in) {
            problem = std::string("no ") + kProgram +
                      ": the i686-w64-mingw32 cross compiler is missing (scripts/install-deps installs it)";
        } else {
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            program_file::ReadResult read = program_file::read_image(bytes);
            image = read.image;
            problem = read.error;
        }
    }
    if (!image) {
        ADD_FAILURE() << problem;
        static const program_file::Image empty{};
        return empty;
    }
    return *image;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string shown(const program_file::ResourceKey& key) { return key.text ? *key.text : "#" + std::to_string(key.id); }

program_file::ResourceKey key_of(const winsim::ResourceKey& key) {
    program_file::ResourceKey k;
    k.id = key.text ? 0 : key.id;
    if (key.text) k.text = std::string(key.text);
    return k;
}

std::string narrow(const std::u16string& text) {
    std::string s;
    for (char16_t c : text) s += c < 0x80 ? char(c) : '?';
    return s;
}

// A control class as the dialog manager understands it: the predefined classes may be given
// by ordinal (as tools/rc writes them) or by name (as windres does), in any case.
std::string class_name(const std::u16string& field) {
    static const char* const predefined[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    std::string name = narrow(field);
    if (name.size() > 1 && name[0] == '#') {
        int ordinal = std::stoi(name.substr(1));
        if (ordinal >= 0x80 && ordinal <= 0x85) return predefined[ordinal - 0x80];
    }
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return name;
}

// A dialog template, one line for the dialog and one for each control, with every field
// that the dialog manager reads.
std::string describe_dialog(const std::vector<std::uint8_t>& bytes) {
    TemplateReader r{bytes.data(), bytes.size()};
    // Each field is read into its own variable: the order of reads must be the layout's.
    auto box = [&r] {
        int x = r.shorts();
        int y = r.shorts();
        int cx = r.shorts();
        int cy = r.shorts();
        return " at " + std::to_string(x) + "," + std::to_string(y) + " size " + std::to_string(cx) + "," +
               std::to_string(cy);
    };
    std::uint32_t style = r.dword();
    std::uint32_t exstyle = r.dword();
    std::uint16_t count = r.word();
    std::string out = "dialog style " + std::to_string(style) + " exstyle " + std::to_string(exstyle) + box();
    std::string menu = narrow(r.name_or_ordinal());
    std::u16string window_class = r.name_or_ordinal();
    std::string caption = narrow(r.wide());
    out += " menu '" + menu + "' class '" + (window_class.empty() ? "" : class_name(window_class)) +
           "' caption '" + caption + "'";
    if (style & DS_SETFONT) {
        std::uint16_t points = r.word();
        out += " font " + std::to_string(points) + " '" + narrow(r.wide()) + "'";
    }
    out += "\n";
    for (std::uint16_t i = 0; i < count; i++) {
        r.align(4);
        std::uint32_t item_style = r.dword();
        std::uint32_t item_exstyle = r.dword();
        out += "control style " + std::to_string(item_style) + " exstyle " + std::to_string(item_exstyle) + box();
        std::uint16_t id = r.word();
        std::string item_class = class_name(r.name_or_ordinal());
        std::string text = narrow(r.name_or_ordinal());
        std::uint16_t extra = r.word();
        out += " id " + std::to_string(id) + " class " + item_class + " text '" + text + "' extra " +
               std::to_string(extra) + "\n";
        r.pos += extra;
    }
    if (r.pos > bytes.size()) throw std::out_of_range("extra bytes past the template");
    return out;
}

TEST(WindowsProgram, IsA32BitGuiProgramWithoutTimeStampOrRelocations) {
    const program_file::Image& image = program();
    EXPECT_EQ(image.machine, 0x014C);        // Intel 386
    EXPECT_EQ(image.optional_magic, 0x10B);  // PE32
    EXPECT_EQ(image.subsystem, 2);           // Windows GUI
    EXPECT_TRUE(image.characteristics & 0x0002) << "not marked executable";
    EXPECT_TRUE(image.characteristics & 0x0100) << "not marked for 32-bit machines";
    EXPECT_EQ(image.time_stamp, 0u) << "a link time stamp makes two builds differ";
    // Without relocations the loader must find the preferred base free, as it always is for
    // the program file of a 32-bit process.
    EXPECT_FALSE(image.has_relocations);
}

TEST(WindowsProgram, ImportsOnlyWindowsOwnLibraries) {
    const std::set<std::string> windows_own = {"kernel32.dll", "user32.dll", "gdi32.dll",   "advapi32.dll",
                                               "shell32.dll",  "ole32.dll",  "comctl32.dll", "msvcrt.dll"};
    const program_file::Image& image = program();
    std::set<std::string> imported;
    for (const std::string& dll : image.imported_dlls) imported.insert(lower(dll));
    for (const std::string& dll : imported) EXPECT_TRUE(windows_own.count(dll)) << dll << " is not Windows' own";
    for (const char* needed : {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll"})
        EXPECT_TRUE(imported.count(needed)) << "the installer calls " << needed << " but does not import it";
}

// A compiled resource file (.res): a header for each resource, then its data, each aligned
// to four bytes; names are an ordinal after 0xFFFF or UTF-16 text ending with a zero.
std::vector<program_file::ResourceEntry> read_res_file(const std::vector<std::uint8_t>& bytes) {
    auto u16 = [&](std::size_t at) { return std::uint32_t(bytes.at(at) | bytes.at(at + 1) << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    auto key = [&](std::size_t& at) {
        program_file::ResourceKey k;
        if (u16(at) == 0xFFFF) {
            k.id = std::uint16_t(u16(at + 2));
            at += 4;
            return k;
        }
        std::string text;
        for (; u16(at) != 0; at += 2) text += char(u16(at));
        at += 2;
        k.text = text;
        return k;
    };
    std::vector<program_file::ResourceEntry> entries;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint32_t data_size = u32(at), header_size = u32(at + 4);
        std::size_t field = at + 8;
        program_file::ResourceEntry e;
        e.type = key(field);
        e.name = key(field);
        field = (field + 3) / 4 * 4;
        e.language = std::uint16_t(u16(field + 6));
        const std::size_t data = at + header_size;
        e.data.assign(bytes.begin() + std::ptrdiff_t(data), bytes.begin() + std::ptrdiff_t(data + data_size));
        if (data_size > 0 || e.type.id != 0 || e.type.text) entries.push_back(e);  // not the leading empty one
        at = (data + data_size + 3) / 4 * 4;
    }
    return entries;
}

// The winsim build's resources, from tools/rc, against `resources` from another compiler or
// from the program file: the same set, the same bytes (dialogs the same, class spelling aside).
void ExpectTheWinsimBuildsResources(const std::vector<program_file::ResourceEntry>& resources, const char* where) {
    const winsim::ResourceTable table = winsim::kernel::module_resources();
    ASSERT_GT(table.count, 0u) << "the winsim build's resource table is empty";
    ASSERT_FALSE(resources.empty()) << where << " has no resources";
    for (std::size_t i = 0; i < table.count; i++) {
        const winsim::Resource& ours = table.items[i];
        program_file::ResourceKey type = key_of(ours.type);
        program_file::ResourceKey name = key_of(ours.name);
        SCOPED_TRACE("type " + shown(type) + ", name " + shown(name));
        auto found = std::find_if(resources.begin(), resources.end(),
                                  [&](const program_file::ResourceEntry& e) { return e.type == type && e.name == name; });
        ASSERT_NE(found, resources.end()) << where << " left it out";
        EXPECT_EQ(found->language, 0x0409) << "English (United States), as the script leaves it";
        std::vector<std::uint8_t> expected(ours.data, ours.data + ours.size);
        if (!type.text && type.id == 5) {  // RT_DIALOG: the same dialog, class spelling aside
            EXPECT_EQ(describe_dialog(found->data), describe_dialog(expected));
            continue;
        }
        auto differ = std::mismatch(found->data.begin(), found->data.end(), expected.begin(), expected.end());
        EXPECT_TRUE(found->data == expected)
            << where << ": " << found->data.size() << " bytes, tools/rc: " << expected.size()
            << " bytes; the first difference at byte " << (differ.first - found->data.begin());
    }
    // And nothing more: each of them has its counterpart.
    EXPECT_EQ(resources.size(), table.count);
}

TEST(WindowsProgram, CarriesTheSameResourcesAsTheWinsimBuild) {
    ExpectTheWinsimBuildsResources(program().resources, "the program file");
}

// The other resource compiler on the same script and product: windres, which the standalone
// Windows build in win32/ uses, must read it as tools/rc does.
TEST(WindowsProgram, WindresCompilesTheScriptAsRcDoes) {
    const std::string folder = TARROWIN_BINARY_DIR "/tests/windres_compare";
    const std::string pack = TARROWIN_BINARY_DIR "/bin/tarrowin-pack " TARROWIN_SOURCE_DIR "/resources/product.ini " +
                             folder + "/generated";
    const std::string windres = "i686-w64-mingw32-windres -I " TARROWIN_SOURCE_DIR "/resources -I " + folder +
                                "/generated -O res -o " + folder + "/example.res " TARROWIN_SOURCE_DIR "/resources/tarrowin.rc";
    ASSERT_EQ(std::system(("rm -rf " + folder + " && mkdir -p " + folder + " && " + pack + " && " + windres).c_str()), 0);
    std::ifstream in(folder + "/example.res", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectTheWinsimBuildsResources(read_res_file(bytes), "windres");
}

// The resource kinds the comparison above covers, so that it cannot pass over an empty
// category: dialogs, bitmaps, icons and their groups, the licence and the payloads, the
// version and the manifest.
TEST(WindowsProgram, HoldsEveryKindOfResourceTheInstallerLoads) {
    const program_file::Image& image = program();
    auto count_of = [&](std::uint16_t type) {
        return std::count_if(image.resources.begin(), image.resources.end(),
                             [&](const program_file::ResourceEntry& e) { return !e.type.text && e.type.id == type; });
    };
    EXPECT_EQ(count_of(5), 6);    // RT_DIALOG: the six pages
    EXPECT_EQ(count_of(2), 5);    // RT_BITMAP
    EXPECT_EQ(count_of(14), 2);   // RT_GROUP_ICON
    EXPECT_GE(count_of(3), 2);    // RT_ICON: at least one image per group
    EXPECT_EQ(count_of(10), 9);   // RT_RCDATA: the licence and eight payload streams
    EXPECT_EQ(count_of(16), 1);   // RT_VERSION
    EXPECT_EQ(count_of(24), 1);   // RT_MANIFEST
}

}  // namespace
