// An installation killed at any of its writes, then run again: under its own name there is
// never a file with other bytes than the product's, and the run after leaves every file
// whole and no part of one behind. winsim's fault switch ends the process right after a
// chosen WriteFile, the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_command.h"
#include "installer_run.h"

namespace fs = std::filesystem;

namespace {

struct SmallFile {
    const char* name;
    const char* flags;
    std::size_t size;
    const char* folder;
};

const char* const PROGRAM_DIR = "C:\\Program Files\\Quillby Works\\Tally";

// Five files of a few blocks each, two of them written only when absent.
const SmallFile FILES[] = {
    {"Tlremove.exe", "ENTRY_TO_WINDOWS_DIR | ENTRY_ALWAYS_WRITE", 1500, "C:\\WINDOWS"},
    {"Tally.exe", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 2600, PROGRAM_DIR},
    {"Ledger.dat", "ENTRY_IN_PROGRAM_DIR", 3100, PROGRAM_DIR},
    {"Tally.hlp", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 900, PROGRAM_DIR},
    {"ReadMe.txt", "ENTRY_IN_PROGRAM_DIR", 1100, PROGRAM_DIR},
};

std::string Contents(std::size_t size, std::size_t seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = std::uint32_t(seed) * 2654435761u + 7;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = (i / 40) % 2 ? char(state >> 24) : "tally ho "[i % 9];
    }
    return bytes;
}

fs::path BuildSmallProduct() {
    const fs::path folder = FreshFolder("killed-installation");
    std::ofstream ini(folder / "product.ini");
    ini << "[product]\nname = Tally\nversion = 1.2\ntagline = Every Write Counts\npublisher = Quillby Works\n"
           "web_page = http://quillby.example/\nsupport_email = help@quillby.example\n"
           "file_timestamp = 2003-03-03 03:03:03\n";
    std::ofstream(folder / "LICENSE.txt") << "Test licence.\r\n";
    for (std::size_t i = 0; i < std::size(FILES); ++i) {
        std::ofstream(folder / FILES[i].name, std::ios::binary) << Contents(FILES[i].size, i);
        ini << "\n[entry]\nfile = " << FILES[i].name << "\nflags = " << FILES[i].flags << "\n"
            << (i < 2 ? "shortcut = Link " + std::to_string(i) + "\n" : "");
    }
    ini.close();
    const BuildCommand build =
        RunTarrowinBuild("'" + (folder / "product.ini").string() + "' '" + (folder / "out").string() + "'");
    EXPECT_EQ(build.status, 0) << build.output;
    return folder / "out" / "setup";
}

const char* const INSTALL_SCRIPT =
    "wait \"Tarrowin\"\nclick \"Continue\"\n"
    "wait \"Tally License Agreement\"\nclick \"I Agree\"\n"
    "wait \"Tally Program Location\"\nclick \"Continue\"\n"
    "wait \"Tally Program Group\"\nclick \"Continue\"\n"
    "wait \"Tarrowin\"\nclick \"No\"\n"
    "wait \"Tarrowin\"\nclick \"OK\"\n";

// Every product file that is there under its own name has the product's bytes; with
// `complete`, every one is there and no part of one is left in either folder.
void ExpectWholeFiles(const InstallerRun& run, bool complete) {
    for (std::size_t i = 0; i < std::size(FILES); ++i) {
        SCOPED_TRACE(FILES[i].name);
        const fs::path file = run.host_path(std::string(FILES[i].folder) + "\\" + FILES[i].name);
        if (!complete && !fs::exists(file)) continue;
        EXPECT_TRUE(run.read_file(file) == Contents(FILES[i].size, i)) << "a part under the file's own name";
    }
    if (!complete) return;
    for (const char* folder : {PROGRAM_DIR, "C:\\WINDOWS"})
        for (const auto& entry : fs::directory_iterator(run.host_path(folder)))
            EXPECT_NE(entry.path().extension(), ".partial") << entry.path();
}

}  // namespace

TEST(KilledInstallation, AtEveryWriteLeavesOnlyWholeFilesAndTheNextRunCompletesThem) {
    const fs::path setup = BuildSmallProduct();
    ASSERT_TRUE(fs::exists(setup));
    int writes = 0;
    for (int n = 1; n <= 100; ++n) {
        SCOPED_TRACE("killed after write " + std::to_string(n));
        InstallerRun run("killed");
        run.set_program(setup);
        run.add_environment("WINSIM_FAULT=exit-after-writes:" + std::to_string(n));
        const int killed = run.run(INSTALL_SCRIPT);
        if (killed == 1) break;  // fewer writes than n: the run went through
        writes = n;
        ASSERT_EQ(killed, 128 + 9) << "ended by the kill\n" << run.output();
        ExpectWholeFiles(run, false);

        run.clear_environment();
        ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
        ExpectWholeFiles(run, true);
    }
    // Twelve blocks of at most 1024 bytes and the two shortcuts.
    EXPECT_EQ(writes, 14);
}
