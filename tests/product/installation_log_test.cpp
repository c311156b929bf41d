// Reinstallations and upgrades of a product that keeps an installation log, then its
// uninstallation: the user's document, the settings the user edited (a file written only
// when absent) and a changed file survive; what an upgrade no longer ships goes; what is
// left of the product after the uninstaller is what its last box names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_command.h"
#include "installer_run.h"
#include "location_steps.h"

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM_DIR = "C:\\Fernhollow Soft\\Quillmark";

struct ProductFile {
    const char* name;
    const char* flags;
    int version;  // shipped by version 1 only (1), or by both (0)
};

const ProductFile FILES[] = {
    {"Quillmark.exe", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 0},
    {"Quillmark.hlp", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 0},
    {"Qmspell.dll", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 0},
    {"ReadMe.txt", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 0},
    {"Quillmark.ini", "ENTRY_IN_PROGRAM_DIR", 0},  // the user's settings, written only when absent
    {"Dictionary.dat", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 0},
    {"Samples.dat", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 0},
    {"Legacy.dll", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 1},
    {"Legacy.dat", "ENTRY_IN_PROGRAM_DIR | ENTRY_ALWAYS_WRITE", 1},
};

std::string Contents(const std::string& name, int version) { return name + " of version " + std::to_string(version) + "\r\n"; }

// Quillmark by Fernhollow Soft in the given version, with Tarrowin's uninstaller, in a folder
// of the test's own: the tests run side by side.
fs::path BuildVersion(int version) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path folder = FreshFolder("installation-log-" + test + "-" + std::to_string(version));
    std::ofstream ini(folder / "product.ini");
    ini << "[product]\nname = Quillmark\nversion = " << version << ".0\ntagline = Letters Worth Keeping\n"
        << "publisher = Fernhollow Soft\nweb_page = http://fernhollow.example/\nsupport_email = help@fernhollow.example\n"
        << "file_timestamp = 2006-01-02 03:04:05\nfolder_base = C:\\Fernhollow Soft\n\n[uninstaller]\nfile = Qmremove.exe\nshortcut = Uninstall\n";
    std::ofstream(folder / "LICENSE.txt") << "Test licence.\r\n";
    for (const ProductFile& f : FILES) {
        if (f.version != 0 && f.version != version) continue;
        std::ofstream(folder / f.name, std::ios::binary) << Contents(f.name, version);
        ini << "\n[entry]\nfile = " << f.name << "\nflags = " << f.flags << "\n";
    }
    ini.close();
    const BuildCommand build = BuildProductFolder(folder);
    EXPECT_EQ(build.status, 0) << build.output;
    return folder / "out";
}

const char* const INSTALL_SCRIPT =
    "wait \"Tarrowin\"\nclick \"Continue\"\n"
    "wait \"Quillmark License Agreement\"\nclick \"I Agree\"\n"
    "wait \"Quillmark Program Location\"\nexpect #300 \"C:\\Fernhollow Soft\\Quillmark\"\nclick \"Continue\"\n"
    "wait \"Quillmark Program Group\"\nclick \"Continue\"\n"
    "wait \"Tarrowin\"\nclick \"No\"\n"
    "wait \"Tarrowin\"\nclick \"OK\"\n";

const char* const UNINSTALL_AND_READ =
    "wait \"Uninstall Quillmark\"\nclick \"Yes\"\nwait \"Uninstall Quillmark\"\nexpect #65535 \"(read the box)\"\n";

class InstallationLog : public ::testing::Test {
protected:
    void SetUp() override {
        version1_ = BuildVersion(1);
        version2_ = BuildVersion(2);
    }

    void install(InstallerRun& run, int version) {
        run.set_program((version == 1 ? version1_ : version2_) / "setup");
        ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    }
    // The uninstaller's last box, read: its lines cannot be written in a script, so the run
    // ends there, after the removal, with the script's exit code.
    std::string uninstall(InstallerRun& run) {
        run.set_program(version1_ / "uninstall");
        EXPECT_EQ(run.run(UNINSTALL_AND_READ), 70) << run.output();
        return WarningText(run.output());
    }
    // The uninstaller whose last box reads the one line given, answered; its exit code.
    int uninstall(InstallerRun& run, const std::string& last_box) {
        run.set_program(version1_ / "uninstall");
        return run.run("wait \"Uninstall Quillmark\"\nclick \"Yes\"\nwait \"Uninstall Quillmark\"\nexpect #65535 \"" +
                       last_box + "\"\nclick \"OK\"\n");
    }
    fs::path file(const InstallerRun& run, const std::string& name) const {
        return run.host_path(std::string(PROGRAM_DIR) + "\\" + name);
    }
    void write(const InstallerRun& run, const std::string& name, const std::string& bytes) const {
        fs::create_directories(file(run, name).parent_path());
        std::ofstream(file(run, name), std::ios::binary) << bytes;
    }
    std::string read(const InstallerRun& run, const std::string& name) const { return run.read_file(file(run, name)); }

    fs::path version1_;
    fs::path version2_;
};

TEST_F(InstallationLog, AReinstallationKeepsTheUsersDocumentAndTheSettingsTheUserEdited) {
    InstallerRun run("log-reinstall");
    install(run, 1);
    write(run, "MyLetter.qmt", "Dear reader");
    write(run, "Letters\\2006\\jan.qmt", "Happy new year");
    write(run, "Quillmark.ini", "[view]\r\nzoom=150\r\n");
    write(run, "Quillmark.exe", "a copy the reinstallation repairs");
    install(run, 1);

    EXPECT_EQ(read(run, "MyLetter.qmt"), "Dear reader");
    EXPECT_EQ(read(run, "Letters\\2006\\jan.qmt"), "Happy new year");
    EXPECT_EQ(read(run, "Quillmark.ini"), "[view]\r\nzoom=150\r\n") << "written only when absent: not reset";
    EXPECT_EQ(read(run, "Quillmark.exe"), Contents("Quillmark.exe", 1));

    EXPECT_EQ(uninstall(run),
              "Quillmark was removed from your computer.\r\n\r\nThe folder C:\\Fernhollow Soft\\Quillmark was kept: it "
              "holds 3 file(s) that the installation did not put there, or that changed since.");
    EXPECT_EQ(read(run, "MyLetter.qmt"), "Dear reader");
    EXPECT_EQ(read(run, "Letters\\2006\\jan.qmt"), "Happy new year");
    EXPECT_EQ(read(run, "Quillmark.ini"), "[view]\r\nzoom=150\r\n");
    for (const ProductFile& f : FILES) {
        if (std::string(f.name) == "Quillmark.ini") continue;
        EXPECT_FALSE(fs::exists(file(run, f.name))) << f.name;
    }
}

// Version 2 no longer ships Legacy.dll and Legacy.dat: the upgrade removes the library (the
// data file is on the keep list and stays), and the uninstaller then removes version 2's
// files and what is left of version 1's, the publisher's folder last.
TEST_F(InstallationLog, AnUpgradeRemovesWhatTheNewVersionNoLongerShipsAndTheUninstallerTheRest) {
    InstallerRun run("log-upgrade");
    install(run, 1);
    install(run, 2);
    EXPECT_FALSE(fs::exists(file(run, "Legacy.dll")));
    EXPECT_EQ(read(run, "Legacy.dat"), Contents("Legacy.dat", 1));
    EXPECT_EQ(read(run, "Quillmark.exe"), Contents("Quillmark.exe", 2));
    EXPECT_EQ(read(run, "Quillmark.ini"), Contents("Quillmark.ini", 1)) << "written only when absent";

    EXPECT_EQ(uninstall(run, "Quillmark was removed from your computer."), 0) << run.output();
    EXPECT_FALSE(fs::exists(run.host_path("C:\\Fernhollow Soft")));
    EXPECT_FALSE(fs::exists(run.host_path("C:\\WINDOWS\\Qmremove.log")));
}

TEST_F(InstallationLog, AnUpgradeKeepsADroppedFileTheUserChanged) {
    InstallerRun run("log-upgrade-changed");
    install(run, 1);
    write(run, "Legacy.dll", "a library the user patched");
    install(run, 2);
    EXPECT_EQ(read(run, "Legacy.dll"), "a library the user patched");

    EXPECT_EQ(uninstall(run),
              "Quillmark was removed from your computer.\r\n\r\nThe folder C:\\Fernhollow Soft\\Quillmark was kept: it "
              "holds 1 file(s) that the installation did not put there, or that changed since.");
    EXPECT_EQ(read(run, "Legacy.dll"), "a library the user patched");
    EXPECT_FALSE(fs::exists(file(run, "Legacy.dat")));
}

// Without a log (an installation from before there was one) a reinstallation keeps to the
// earlier rules: it empties the recorded folder only when the installer recorded it as its
// own. A value that is not exactly what the installer writes for its own folder counts as
// the user's: a damaged or deleted one empties nothing.
TEST_F(InstallationLog, WithoutALogOnlyTheExactValueOfTheProductsOwnFolderEmptiesIt) {
    struct Case {
        const char* value;  // as REGEDIT4 writes it after the "="; empty: deleted
        bool emptied;
    };
    const Case cases[] = {{"dword:00000000", true},
                          {"\"1\"", false},
                          {"hex:00,00,00,00,00,00,00,00", false},
                          {"dword:00000002", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        InstallerRun run("log-user-folder-value");
        install(run, 1);
        fs::remove(run.host_path("C:\\WINDOWS\\Qmremove.log"));
        write(run, "report.doc", "the user's report");
        std::string registry = run.read_file(run.machine() / "system.reg");
        const std::string recorded = "\"Quillmark User Folder\"=dword:00000000\r\n";
        ASSERT_NE(registry.find(recorded), std::string::npos) << registry;
        registry.replace(registry.find(recorded), recorded.size(),
                         *c.value ? "\"Quillmark User Folder\"=" + std::string(c.value) + "\r\n" : std::string());
        std::ofstream(run.machine() / "system.reg", std::ios::binary) << registry;
        install(run, 1);
        EXPECT_EQ(fs::exists(file(run, "report.doc")), !c.emptied);
    }
}

}  // namespace
