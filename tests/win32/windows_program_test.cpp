// The Windows build of the installer: a 32-bit GUI program for any Windows that imports only
// Windows' own DLLs and carries the resources the installer loads.
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <cstdlib>

#include "pe_image.h"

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

// The resource kinds the installer loads, written into the prebuilt program by tarrowin-build:
// dialogs, bitmaps, icons and their groups, the licence, the payloads and the record, the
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
    EXPECT_EQ(count_of(10), 10);  // RT_RCDATA: the licence, eight payload streams and the record
    EXPECT_EQ(count_of(16), 1);   // RT_VERSION
    EXPECT_EQ(count_of(24), 1);   // RT_MANIFEST
}

}  // namespace
