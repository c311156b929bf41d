// Tarrowin's uninstaller as tarrowin-build makes it for the second example: installed with
// the product, run on winsim as OUTDIR/uninstall, it removes what the installation's log
// names as long as it is as installed, and nothing of the user's, never leaves the folders
// that pass the folder rules, says plainly what it could not do, and leaves its own file for
// the system's next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "build_command.h"
#include "installer_run.h"
#include "location_steps.h"
#include "lumenwick_product.h"

namespace fs = std::filesystem;

namespace {

const char* const PROGRAMS = "C:\\Documents and Settings\\Owner\\Start Menu\\Programs";

const char* const ANSWER_YES =
    "wait \"Uninstall Lumenwick\"\n"
    "expect #65535 \"Do you want to completely remove Lumenwick and all of its components from your computer?\"\n"
    "shot \"question.png\"\n"
    "click \"Yes\"\n"
    "wait \"Uninstall Lumenwick\"\n";
// The last box's text, read: its lines cannot be written in a script.
const char* const READ_LAST_BOX = "expect #65535 \"(read the box)\"\n";

// An installation of Lumenwick on a fresh machine of its own.
struct Installed {
    InstallerRun run;

    explicit Installed(const std::string& name) : run(name) {
        run.set_program(LUMENWICK_BUILD_DIR / "setup");
        EXPECT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
        run.set_program(LUMENWICK_BUILD_DIR / "uninstall");
    }

    fs::path host(const std::string& windows_path) const { return run.host_path(windows_path); }
    fs::path program_file(const std::string& name) const {
        return host(std::string(PROGRAM_DIR) + "\\" + name);
    }
    std::string registry() const {
        std::string text = run.read_file(run.machine() / "system.reg");
        std::erase(text, '\r');
        return text;
    }
    bool has_key(const std::string& key) const {
        return registry().find("[HKEY_LOCAL_MACHINE\\" + key + "]\n") != std::string::npos;
    }
};

void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every file and folder of the machine's drives with its bytes, and the registry: what the
// user would see changed.
std::map<std::string, std::string> Snapshot(const Installed& installed) {
    std::map<std::string, std::string> seen;
    const fs::path drives = installed.run.machine() / "drives";
    for (const auto& entry : fs::recursive_directory_iterator(drives)) {
        const std::string name = fs::relative(entry.path(), drives).string();
        seen[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "(folder)";
    }
    seen["(registry)"] = installed.registry();
    return seen;
}

const char* const PRODUCT_FILES[] = {"Lumenwick.exe", "Lumenwick.hlp", "Lwsync.exe",    "ReadMe.txt",
                                     "Lwcore.dll",    "Lwspell.dll",   "Shortcuts.txt", "Changes.txt"};
// Data files: on the keep list, which an uninstallation without a log keeps.
const char* const DATA_FILES[] = {"Dictionary.dat", "Templates.dat", "Themes.dat"};
const char* const LOG = "C:\\WINDOWS\\Lwuninst.log";
const char* const UNINSTALL_ENTRY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumenwick";
const char* const LAST_BOX_OK = "wait \"Uninstall Lumenwick\"\nclick \"OK\"\n";

// The uninstall entry's "Program Path" set to another folder, as REGEDIT4 writes the text.
void RecordProgramPath(const Installed& installed, const std::string& folder) {
    std::string registry = installed.run.read_file(installed.run.machine() / "system.reg");
    const std::string value = "\"Program Path\"=\"";
    const std::size_t start = registry.find(value) + value.size();
    std::string escaped;
    for (char c : folder) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    registry.replace(start, registry.find('"', start) - start, escaped);
    WriteFile(installed.run.machine() / "system.reg", registry);
}

}  // namespace

TEST(Uninstaller, RemovesWhatTheLogNamesAsInstalledAndNothingOfTheUsers) {
    Installed installed("uninstall-user-files");
    // The user's own things beside the product's.
    WriteFile(installed.program_file("notes.txt"), "my notes");
    WriteFile(installed.program_file("Mine.DAT"), "my data");
    WriteFile(installed.program_file("Backups\\old.txt"), "old");
    WriteFile(installed.host("C:\\WINDOWS\\Shared.dll"), "shared");
    WriteFile(installed.host(std::string(PROGRAMS) + "\\Accessories\\Calculator.lnk"), "another group's shortcut");
    // A product file the user replaced by a link to one of their own: neither goes.
    WriteFile(installed.host("C:\\Tools\\sync.exe"), "the user's tool");
    fs::remove(installed.program_file("Lwsync.exe"));
    fs::create_symlink(installed.host("C:\\Tools\\sync.exe"), installed.program_file("Lwsync.exe"));
    // Another product of the same publisher, recorded beside this one.
    std::string registry = installed.run.read_file(installed.run.machine() / "system.reg");
    registry += "\r\n[HKEY_LOCAL_MACHINE\\Software\\Hollowfen Labs\\Programs\\Inkwell\\Current Version]\r\n"
                "\"Program Version\"=\"1.0\"\r\n";
    registry.replace(registry.find("\"Lumenwick\"=\"C:"), 0, "\"Inkwell\"=\"C:\\\\Inkwell\"\r\n");
    WriteFile(installed.run.machine() / "system.reg", registry);

    ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) + READ_LAST_BOX), 70) << installed.run.output();
    EXPECT_EQ(WarningText(installed.run.output()),
              "Lumenwick was removed from your computer.\r\n\r\nThe folder C:\\Program Files\\Hollowfen Labs\\Lumenwick was kept: it "
              "holds 4 file(s) that the installation did not put there, or that changed since.");
    ASSERT_EQ(installed.run.run("wait \"Uninstall Lumenwick\"\nclick \"OK\"\n"), 2)
        << "the second run finds nothing installed: " << installed.run.output();

    for (const char* file : PRODUCT_FILES) {
        if (std::string(file) == "Lwsync.exe") continue;
        EXPECT_FALSE(fs::exists(installed.program_file(file))) << file;
    }
    for (const char* file : DATA_FILES) EXPECT_FALSE(fs::exists(installed.program_file(file))) << file << " as installed";
    EXPECT_EQ(ReadBytes(installed.program_file("notes.txt")), "my notes");
    EXPECT_EQ(ReadBytes(installed.program_file("Mine.DAT")), "my data");
    EXPECT_EQ(ReadBytes(installed.program_file("Backups\\old.txt")), "old");
    EXPECT_TRUE(fs::is_symlink(installed.program_file("Lwsync.exe")));
    EXPECT_EQ(ReadBytes(installed.host("C:\\Tools\\sync.exe")), "the user's tool");
    EXPECT_EQ(ReadBytes(installed.host("C:\\WINDOWS\\Shared.dll")), "shared");
    EXPECT_TRUE(fs::exists(installed.host(std::string(PROGRAMS) + "\\Accessories\\Calculator.lnk")));
    EXPECT_FALSE(fs::exists(installed.host(std::string(PROGRAMS) + "\\Lumenwick")))
        << "the group's four shortcuts went, and the group with them";
    EXPECT_TRUE(fs::is_directory(installed.host("C:\\Program Files\\Hollowfen Labs"))) << "it holds the kept folder";
    EXPECT_FALSE(fs::exists(installed.host(LOG))) << "the log goes with the installation";

    // The uninstaller, still running when it removes the product, waits for the next start.
    EXPECT_TRUE(fs::exists(installed.host("C:\\WINDOWS\\Lwuninst.exe")));
    const std::string after = installed.registry();
    EXPECT_NE(after.find("[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager]\n"
                         "\"PendingFileRenameOperations\"=hex(7):5c,3f,3f,5c,43,3a,5c,57,69,6e,64,6f,77,73,5c,4c,77,"
                         "75,6e,69,6e,73,74,2e,\\\n  65,78,65,00,00,00\n"),
              std::string::npos)
        << "\\??\\C:\\Windows\\Lwuninst.exe, to be deleted\n" << after;

    // The registry: this product's values and keys gone, the other product's kept.
    EXPECT_FALSE(installed.has_key(UNINSTALL_ENTRY)) << after;
    EXPECT_TRUE(installed.has_key("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
    EXPECT_FALSE(installed.has_key("Software\\Hollowfen Labs\\Programs\\Lumenwick\\Current Version"));
    EXPECT_FALSE(installed.has_key("Software\\Hollowfen Labs\\Programs\\Lumenwick"));
    EXPECT_TRUE(installed.has_key("Software\\Hollowfen Labs\\Programs\\Inkwell\\Current Version"));
    EXPECT_NE(after.find("[HKEY_LOCAL_MACHINE\\Software\\Hollowfen Labs]\n\"Inkwell\"=\"C:\\\\Inkwell\"\n\n"),
              std::string::npos)
        << after;
}

// Shipped data files go like the others, and so does every folder the installation made,
// the publisher's above the program folder too; a file the user changed stays, and the last
// box says how many and where.
TEST(Uninstaller, RemovesTheShippedDataAndThePublishersFolderButKeepsAChangedFile) {
    {
        Installed installed("uninstall-everything");
        ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) + "expect #65535 \"Lumenwick was removed from your "
                                                              "computer.\"\nshot \"removed.png\"\nclick \"OK\"\n"),
                  0)
            << installed.run.output();
        EXPECT_FALSE(fs::exists(installed.host("C:\\Program Files\\Hollowfen Labs"))) << "made by the installation, and now empty";
        EXPECT_FALSE(fs::exists(installed.host(std::string(PROGRAMS) + "\\Lumenwick")));
        EXPECT_FALSE(fs::exists(installed.host(LOG)));
        EXPECT_FALSE(installed.has_key("Software\\Hollowfen Labs")) << "every level the installation made went";
        EXPECT_TRUE(installed.has_key("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
    }
    Installed installed("uninstall-changed");
    WriteFile(installed.program_file("Templates.dat"), "templates the user made their own");
    ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) + READ_LAST_BOX), 70) << installed.run.output();
    EXPECT_EQ(WarningText(installed.run.output()),
              "Lumenwick was removed from your computer.\r\n\r\nThe folder C:\\Program Files\\Hollowfen Labs\\Lumenwick was kept: it "
              "holds 1 file(s) that the installation did not put there, or that changed since.");
    EXPECT_EQ(ReadBytes(installed.program_file("Templates.dat")), "templates the user made their own");
    for (const char* file : {"Dictionary.dat", "Themes.dat", "Lumenwick.exe"})
        EXPECT_FALSE(fs::exists(installed.program_file(file))) << file;
}

// A file the installer did not write because it was there (an entry written only when
// absent) is not the installation's: it stays, and so does the folder that held it before.
TEST(Uninstaller, LeavesTheFilesTheInstallerSkipped) {
    InstallerRun run("uninstall-skipped");
    WriteFile(run.host_path(std::string(PROGRAM_DIR) + "\\Themes.dat"), "the user's themes, there before");
    run.set_program(LUMENWICK_BUILD_DIR / "setup");
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    run.set_program(LUMENWICK_BUILD_DIR / "uninstall");
    ASSERT_EQ(run.run(std::string(ANSWER_YES) + "click \"OK\"\n"), 0) << run.output();
    EXPECT_EQ(run.read_file(run.host_path(std::string(PROGRAM_DIR) + "\\Themes.dat")), "the user's themes, there before");
    EXPECT_FALSE(fs::exists(run.host_path(std::string(PROGRAM_DIR) + "\\Dictionary.dat")));
}

// Without a log to go by (an installation from before there was one, or a log that is
// damaged) the uninstaller removes by the record's names, as it did then: the data files on
// the keep list stay, and so does the folder that holds them.
TEST(Uninstaller, WithoutATrustworthyLogRemovesByNameAndKeepsTheDataFiles) {
    for (const char* how : {"none", "damaged"}) {
        SCOPED_TRACE(how);
        Installed installed(std::string("uninstall-log-") + how);
        if (std::string(how) == "none") {
            fs::remove(installed.host(LOG));
        } else {
            std::string log = ReadBytes(installed.host(LOG));
            log[log.size() / 2] = static_cast<char>(log[log.size() / 2] ^ 0x10);
            WriteFile(installed.host(LOG), log);
        }
        ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) + READ_LAST_BOX), 70) << installed.run.output();
        EXPECT_EQ(WarningText(installed.run.output()),
                  "Lumenwick was removed from your computer.\r\n\r\nThe folder C:\\Program Files\\Hollowfen Labs\\Lumenwick holds "
                  "other files, so it was kept.");
        for (const char* file : PRODUCT_FILES) EXPECT_FALSE(fs::exists(installed.program_file(file))) << file;
        for (const char* file : DATA_FILES) EXPECT_TRUE(fs::exists(installed.program_file(file))) << file;
        EXPECT_FALSE(fs::exists(installed.host(std::string(PROGRAMS) + "\\Lumenwick")));
    }
}

TEST(Uninstaller, TouchesNothingWhenTheUserSaysNoOrNothingIsInstalledOrTheUserIsNoAdministrator) {
    Installed installed("uninstall-nothing");
    const std::map<std::string, std::string> before = Snapshot(installed);
    EXPECT_EQ(installed.run.run("wait \"Uninstall Lumenwick\"\nclick \"No\"\n"), 1) << installed.run.output();
    EXPECT_TRUE(Snapshot(installed) == before) << "No touched something";

    // A plain user may not change the record in HKEY_LOCAL_MACHINE.
    std::string ini = installed.run.read_file(installed.run.machine() / "winsim.ini");
    ini.replace(ini.find("admin = yes"), 11, "admin = no");
    WriteFile(installed.run.machine() / "winsim.ini", ini);
    EXPECT_EQ(installed.run.run("wait \"Uninstall Lumenwick\"\n" + std::string(READ_LAST_BOX)), 70);
    EXPECT_EQ(WarningText(installed.run.output()),
              "Lumenwick can only be removed by an administrator.\r\n\r\nPlease log on as an administrator and "
              "try again.");
    EXPECT_EQ(installed.run.run("wait \"Uninstall Lumenwick\"\nclick \"OK\"\n"), 3);
    EXPECT_TRUE(Snapshot(installed) == before) << "a plain user's run touched something";

    // On a machine where the product was never installed.
    InstallerRun fresh("uninstall-not-installed");
    fresh.set_program(LUMENWICK_BUILD_DIR / "uninstall");
    EXPECT_EQ(fresh.run("wait \"Uninstall Lumenwick\"\n"
                        "expect #65535 \"Lumenwick is not installed on this computer.\"\nclick \"OK\"\n"),
              2)
        << fresh.output();
    EXPECT_EQ(fresh.read_file(fresh.machine() / "system.reg").find("Session Manager"), std::string::npos);
}

// A program folder reached through a link is left alone, and so is whatever it leads to;
// files of the product stay, so the product stays listed as installed.
TEST(Uninstaller, LeavesAProgramFolderThatLiesBeyondALinkAlone) {
    Installed installed("uninstall-linked-folder");
    // The folder above the program folder is now a link to where the files really are.
    fs::rename(installed.host("C:\\Program Files\\Hollowfen Labs"), installed.host("C:\\Real"));
    fs::create_directory_symlink(installed.host("C:\\Real"), installed.host("C:\\Program Files\\Hollowfen Labs"));
    ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) + READ_LAST_BOX), 70) << installed.run.output();
    EXPECT_EQ(WarningText(installed.run.output()),
              "Lumenwick could not be removed completely: nothing in its folder C:\\Program Files\\Hollowfen Labs\\Lumenwick was "
              "touched, since that folder is reached through a link or is a drive's root or a folder of the "
              "system.\r\n\r\nLumenwick stays in the list of installed programs.");
    ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) + LAST_BOX_OK), 5) << installed.run.output();
    for (const char* file : PRODUCT_FILES) EXPECT_TRUE(fs::exists(installed.host("C:\\Real\\Lumenwick\\" + std::string(file)))) << file;
    EXPECT_FALSE(fs::exists(installed.host(std::string(PROGRAMS) + "\\Lumenwick"))) << "the shortcuts still went";
    EXPECT_TRUE(installed.has_key(UNINSTALL_ENTRY));
    EXPECT_TRUE(fs::exists(installed.host(LOG)));
    EXPECT_EQ(installed.registry().find("PendingFileRenameOperations"), std::string::npos)
        << "the uninstaller stays with the entry that starts it";
}

// The recorded folder passes the installer's folder rules before anything in it is touched,
// its dots and doubled backslashes resolved: files named like the product's in a drive's root,
// the Windows or system folder, Program Files, My Documents or the Programs folder stay.
TEST(Uninstaller, NeverRemovesAnythingFromAFolderTheRulesRefuse) {
    Installed installed("uninstall-refused-folders");
    const std::string documents = "C:\\Documents and Settings\\Owner\\My Documents";
    const char* const refused[] = {"C:\\.",
                                   "C:\\..",
                                   "C:\\\\",
                                   "C:\\WINDOWS",
                                   "c:\\windows\\system32\\",
                                   "C:\\Program Files",
                                   "C:\\Documents and Settings\\Owner\\My Documents",
                                   PROGRAMS,
                                   "C:\\Program Files\\Hollowfen Labs\\Lumenwick\\..\\..\\..\\WINDOWS"};
    for (const char* folder : refused) {
        SCOPED_TRACE(folder);
        fs::create_directories(installed.host(folder));
        for (const char* file : {"ReadMe.txt", "Lumenwick.exe"}) WriteFile(installed.host(std::string(folder) + "\\" + file), "bait");
        RecordProgramPath(installed, folder);
        ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) + LAST_BOX_OK), 5) << installed.run.output();
        for (const char* file : {"ReadMe.txt", "Lumenwick.exe"})
            EXPECT_EQ(ReadBytes(installed.host(std::string(folder) + "\\" + file)), "bait") << file;
        EXPECT_TRUE(installed.has_key(UNINSTALL_ENTRY));
    }
    for (const char* file : PRODUCT_FILES) EXPECT_TRUE(fs::exists(installed.program_file(file))) << file;
}

// A program folder that is gone (moved or deleted) is said to be gone, with an exit code of
// its own; what lies elsewhere is removed, and the folders the installation made above it.
TEST(Uninstaller, SaysPlainlyWhenTheProgramFolderIsGone) {
    Installed installed("uninstall-moved");
    fs::create_directories(installed.host("C:\\Elsewhere"));
    fs::rename(installed.host(PROGRAM_DIR), installed.host("C:\\Elsewhere\\Lumenwick"));
    ASSERT_EQ(installed.run.run(std::string(ANSWER_YES) +
                                "expect #65535 \"Lumenwick was removed from the list of installed programs, but its "
                                "folder C:\\Program Files\\Hollowfen Labs\\Lumenwick was not found, so nothing in it was removed. If you "
                                "moved that folder, its files are still where you moved them.\"\nclick \"OK\"\n"),
              4)
        << installed.run.output();
    for (const char* file : PRODUCT_FILES) EXPECT_TRUE(fs::exists(installed.host("C:\\Elsewhere\\Lumenwick\\" + std::string(file)))) << file;
    EXPECT_FALSE(fs::exists(installed.host("C:\\Program Files\\Hollowfen Labs"))) << "made by the installation, and empty";
    EXPECT_FALSE(fs::exists(installed.host(std::string(PROGRAMS) + "\\Lumenwick")));
    EXPECT_FALSE(installed.has_key(UNINSTALL_ENTRY));
}

// A group the installation did not make (Startup, which the group page offers, or another
// that was there) keeps being there; only the shortcuts the installation made in it go.
TEST(Uninstaller, RemovesOnlyTheShortcutsFromAGroupThatWasThereBefore) {
    for (const char* group : {"Startup", "Accessories"}) {
        SCOPED_TRACE(group);
        InstallerRun run(std::string("uninstall-group-") + group);
        std::string script = INSTALL_SCRIPT;
        script.replace(script.find("expect #500 \"Lumenwick\"\n"), std::string("expect #500 \"Lumenwick\"\n").size(),
                       "select #500 \"" + std::string(group) + "\"\n");
        run.set_program(LUMENWICK_BUILD_DIR / "setup");
        ASSERT_EQ(run.run(script), 1) << run.output();
        const fs::path folder = run.host_path(std::string(PROGRAMS) + "\\" + group);
        ASSERT_TRUE(fs::exists(folder / "Lumenwick.lnk"));
        run.set_program(LUMENWICK_BUILD_DIR / "uninstall");
        ASSERT_EQ(run.run(std::string(ANSWER_YES) + "click \"OK\"\n"), 0) << run.output();
        ASSERT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder)) << "the installation's shortcuts went";
    }
}
