// An installation killed at any of its writes, then run again, then uninstalled: under its
// own name there is never a file with other bytes than the product's, the run after leaves
// every file whole and no part of one behind, and the uninstaller after that leaves nothing
// of the product's but what its last box names, and nothing of the user's goes. winsim's
// fault switch ends the process right after a chosen WriteFile, the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <algorithm>
#include <vector>

#include "build_command.h"
#include "installer_run.h"
#include "location_steps.h"

namespace fs = std::filesystem;

namespace {

struct SmallFile {
    const char* name;
    const char* flags;
    std::size_t size;
    const char* folder;
};

const char* const PROGRAM_DIR = "C:\\Quillby Works\\Tally";

// Tarrowin's uninstaller (entry 0, made by the build) and five files of a few blocks each,
// three of them written only when absent; another vendor's Shared.dll is there before.
const SmallFile FILES[] = {
    {"Tally.exe", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 2600, PROGRAM_DIR},
    {"Ledger.dat", "ENTRY_IN_PROGRAM_DIR", 3100, PROGRAM_DIR},
    {"Tally.hlp", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 900, PROGRAM_DIR},
    {"ReadMe.txt", "ENTRY_IN_PROGRAM_DIR", 1100, PROGRAM_DIR},
    {"Shared.dll", "ENTRY_TO_WINDOWS_DIR", 700, "C:\\WINDOWS"},
};
const char* const VENDORS_SHARED = "another vendor's Shared.dll";
const char* const USERS_NOTES = "the user's notes";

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
           "file_timestamp = 2003-03-03 03:03:03\nfolder_base = C:\\Quillby Works\n\n[uninstaller]\nfile = Tlremove.exe\nshortcut = Link 0\n";
    std::ofstream(folder / "LICENSE.txt") << "Test licence.\r\n";
    for (std::size_t i = 0; i < std::size(FILES); ++i) {
        std::ofstream(folder / FILES[i].name, std::ios::binary) << Contents(FILES[i].size, i);
        ini << "\n[entry]\nfile = " << FILES[i].name << "\nflags = " << FILES[i].flags << "\n"
            << (i < 1 ? "shortcut = Link " + std::to_string(i + 1) + "\n" : "");
    }
    ini.close();
    const BuildCommand build = BuildProductFolder(folder);
    EXPECT_EQ(build.status, 0) << build.output;
    return folder / "out";
}

const char* const INSTALL_SCRIPT =
    "wait \"Tarrowin\"\nclick \"Continue\"\n"
    "wait \"Tally License Agreement\"\nclick \"I Agree\"\n"
    "wait \"Tally Program Location\"\nclick \"Continue\"\n"
    "wait \"Tally Program Group\"\nclick \"Continue\"\n"
    "wait \"Tarrowin\"\nclick \"No\"\n"
    "wait \"Tarrowin\"\nclick \"OK\"\n";

// Every product file that is there under its own name has the product's bytes (the
// vendor's Shared.dll, there before, stays the vendor's); with `complete`, every one is there
// and no part of one is left in either folder.
void ExpectWholeFiles(const InstallerRun& run, bool complete) {
    for (std::size_t i = 0; i < std::size(FILES); ++i) {
        SCOPED_TRACE(FILES[i].name);
        const fs::path file = run.host_path(std::string(FILES[i].folder) + "\\" + FILES[i].name);
        if (!complete && !fs::exists(file)) continue;
        const std::string expected = std::string(FILES[i].name) == "Shared.dll" ? VENDORS_SHARED : Contents(FILES[i].size, i);
        EXPECT_TRUE(run.read_file(file) == expected) << "a part under the file's own name";
    }
    if (!complete) return;
    for (const char* folder : {PROGRAM_DIR, "C:\\WINDOWS"})
        for (const auto& entry : fs::directory_iterator(run.host_path(folder)))
            EXPECT_NE(entry.path().extension(), ".partial") << entry.path();
}

// Every file and folder of the machine's drive C, but the uninstaller's own file, which waits
// for the system's next start.
std::vector<std::string> DriveC(const InstallerRun& run) {
    std::vector<std::string> seen;
    const fs::path c = run.host_path("C:\\");
    for (const auto& entry : fs::recursive_directory_iterator(c)) {
        const std::string name = fs::relative(entry.path(), c).string();
        if (name != "WINDOWS/Tlremove.exe") seen.push_back(name);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
}

const char* const UNINSTALL_SCRIPT_START = "wait \"Uninstall Tally\"\nclick \"Yes\"\nwait \"Uninstall Tally\"\n";

}  // namespace

TEST(KilledInstallation, AtEveryWriteLosesNothingAndLeavesNothingOfTheProductButWhatTheUninstallerNames) {
    const fs::path out = BuildSmallProduct();
    ASSERT_TRUE(fs::exists(out / "setup"));
    std::vector<std::string> machine_before;
    {
        InstallerRun fresh("killed-fresh");
        fresh.set_program(out / "uninstall");
        ASSERT_EQ(fresh.run("wait \"Uninstall Tally\"\nclick \"OK\"\n"), 2);
        machine_before = DriveC(fresh);
    }
    int writes = 0;
    for (int n = 1; n <= 200; ++n) {
        SCOPED_TRACE("killed after write " + std::to_string(n));
        InstallerRun run("killed");
        run.set_program(out / "setup");
        fs::create_directories(run.host_path("C:\\WINDOWS"));
        std::ofstream(run.host_path("C:\\WINDOWS\\Shared.dll"), std::ios::binary) << VENDORS_SHARED;
        run.add_environment("WINSIM_FAULT=exit-after-writes:" + std::to_string(n));
        const int killed = run.run(INSTALL_SCRIPT);
        if (killed == 1) break;  // fewer writes than n: the run went through
        writes = n;
        ASSERT_EQ(killed, 128 + 9) << "ended by the kill\n" << run.output();
        ExpectWholeFiles(run, false);
        // After every other kill the user saves a document into the program folder, if the
        // killed run made it; after the others everything of the product's must go.
        const bool folder_made = n % 2 == 0 && fs::is_directory(run.host_path(PROGRAM_DIR));
        if (folder_made) std::ofstream(run.host_path(std::string(PROGRAM_DIR) + "\\MyNotes.txt")) << USERS_NOTES;

        run.clear_environment();
        ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
        ExpectWholeFiles(run, true);

        // The last box's lines cannot be written in a script: a box of two is read, and the
        // run ends there, after the removal, with the script's exit code.
        run.set_program(out / "uninstall");
        if (folder_made) {
            ASSERT_EQ(run.run(std::string(UNINSTALL_SCRIPT_START) + "expect #65535 \"(read the box)\"\n"), 70);
            EXPECT_EQ(WarningText(run.output()),
                      "Tally was removed from your computer.\r\n\r\nThe folder C:\\Quillby Works\\Tally was kept: it "
                      "holds 1 file(s) that the installation did not put there, or that changed since.");
        } else {
            ASSERT_EQ(run.run(std::string(UNINSTALL_SCRIPT_START) +
                              "expect #65535 \"Tally was removed from your computer.\"\nclick \"OK\"\n"),
                      0)
                << run.output();
        }

        EXPECT_EQ(run.read_file(run.host_path("C:\\WINDOWS\\Shared.dll")), VENDORS_SHARED);
        std::vector<std::string> expected = machine_before;
        expected.push_back("WINDOWS/Shared.dll");
        if (folder_made) {
            EXPECT_EQ(run.read_file(run.host_path(std::string(PROGRAM_DIR) + "\\MyNotes.txt")), USERS_NOTES);
            for (const char* kept : {"Quillby Works", "Quillby Works/Tally", "Quillby Works/Tally/MyNotes.txt"})
                expected.push_back(kept);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DriveC(run), expected) << "nothing of the product's left but the folder the last box names";
    }
    // The uninstaller's blocks, four blocks of files and their parts, the log written five
    // times, and the shortcut: every one of them a place the run was killed.
    EXPECT_GT(writes, 20);
}
