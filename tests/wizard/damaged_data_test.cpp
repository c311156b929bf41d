// A setup program whose installation data was damaged on its way to the user: any damaged
// byte of a payload, of the record or of any resource the program reads (its texts, licence,
// pictures, pages, and the directory that finds them) is found before the welcome box, said in
// a box of its own, and nothing is shown or written besides.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/product_record.h"
#include "installer_run.h"
#include "location_steps.h"

namespace fs = std::filesystem;

namespace {

const char* const DAMAGED_TEXT = "The installation data is damaged.\r\nPlease get a new copy of this setup program.";

// A copy of the example's preview `copy` beside its setup.exe with the damage damaged_copy
// makes; what it damaged.
std::string MakeDamagedCopy(const fs::path& copy, const std::string& damage) {
    fs::copy_file(TARROWIN_BINARY_DIR "/bin/tarrowin", copy, fs::copy_options::overwrite_existing);
    const std::string command = "'" TARROWIN_BINARY_DIR "/tests/damaged_copy' '" TARROWIN_BINARY_DIR
                                "/bin/tarrowin.exe' '" + copy.string() + ".exe' " + damage;
    std::string said;
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, out)) said += line;
        if (pclose(out) != 0) return "(damaged_copy failed: " + said + ")";
    }
    return said;
}

// Nothing of the product on the machine: no folder, no file in the Windows folder, no key.
void ExpectNothingWritten(const InstallerRun& run) {
    EXPECT_FALSE(fs::exists(run.host_path("C:\\Orvane Tinkerware")));
    EXPECT_FALSE(fs::exists(run.host_path("C:\\WINDOWS\\Swxremov.exe")));
    EXPECT_EQ(run.read_file(run.machine() / "system.reg").find("Orvane"), std::string::npos);
}

}  // namespace

TEST(DamagedData, IsFoundBeforeTheWelcomeBoxAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::string damage;
    };
    const Case cases[] = {
        {"one bit of the read-me's stream", "flip README 900 0"},
        {"one bit of the plug-ins' stream", "flip PLUGINS 100000 5"},
        {"the read-me's stream zeroed", "zero README"},
        {"the first byte of the uninstaller's stream", "flip UINSTALL 0 7"},
        {"a size field claiming 300,000,000 bytes", "size Swxguide.txt 300000000"},
        {"a size field one byte short", "size Swxinfo.txt 1059"},
        // Beyond the payloads: what the program reads besides them.
        {"a letter of the auto-start value's name, whose values the installer deletes",
         "resource 10 1 " + std::to_string(offsetof(ProductRecordHead, AutoStartValue) + 7)},
        {"a letter of the program folder's base", "resource 10 1 " + std::to_string(offsetof(ProductRecordHead, ProgramFolderBase) + 4)},
        {"the record's number in the resource directory: no record", "renumber 10 1 3"},
        {"the record's size in the directory: a short record", "shorten 10 1 8"},
        {"a letter of the licence", "resource 10 LICENSE 200"},
        {"a bit of the location page's template", "resource 5 1003 30"},
        {"the location page's number in the directory", "renumber 5 1003 1011"},
        {"a pixel of the banner", "resource 2 202 2000"},
        {"a bit of the shortcut icon's image", "resource 3 3 100"},
    };
    InstallerRun run("damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path copy = run.folder() / "setup";
        ASSERT_NE(MakeDamagedCopy(copy, c.damage).find(' '), std::string::npos);
        run.set_program(copy);
        // The box says why; OK ends the program, which never showed its welcome.
        EXPECT_EQ(run.run("wait \"Tarrowin\"\nexpect #65535 \"(read the error)\"\n"), 70);
        EXPECT_EQ(WarningText(run.output()), DAMAGED_TEXT);
        EXPECT_EQ(run.run("wait \"Tarrowin\"\nshot \"damaged.png\"\nclick \"OK\"\n"), 1) << run.output();
        ExpectNothingWritten(run);
    }
}

// Bits of the payloads chosen at random, each in a program of its own: every one is found
// (the check itself meets forty more in core_install_data_test).
TEST(DamagedData, AnyBitOfAnyPayloadIsFound) {
    InstallerRun run("damaged-random");
    for (int seed = 1; seed <= 5; ++seed) {
        const fs::path copy = run.folder() / "setup";
        const std::string damaged = MakeDamagedCopy(copy, "random " + std::to_string(seed));
        SCOPED_TRACE(damaged);
        ASSERT_NE(damaged.find(" bit "), std::string::npos);
        run.set_program(copy);
        EXPECT_EQ(run.run("wait \"Tarrowin\"\nexpect #65535 \"(read the error)\"\n"), 70);
        EXPECT_EQ(WarningText(run.output()), DAMAGED_TEXT);
    }
    ExpectNothingWritten(run);
}
