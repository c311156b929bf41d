// A setup program whose installation data was damaged on its way to the user: any damaged
// byte of a payload or of the record a payload's file depends on is found before the welcome
// box, said in a box of its own, and nothing is shown or written besides.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "installer_run.h"
#include "location_steps.h"

namespace fs = std::filesystem;

namespace {

const char* const DAMAGED_TEXT = "The installation data is damaged.\r\nPlease get a new copy of this setup program.";

// A copy of the example's program with the damage damaged_copy makes; what it damaged.
std::string MakeDamagedCopy(const fs::path& copy, const std::string& damage) {
    const std::string command = "'" TARROWIN_BINARY_DIR "/tests/damaged_copy' '" TARROWIN_BINARY_DIR
                                "/bin/tarrowin' '" + copy.string() + "' " + damage;
    std::string said;
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, out)) said += line;
        if (pclose(out) != 0) return "(damaged_copy failed: " + said + ")";
    }
    fs::permissions(copy, fs::perms::owner_exec, fs::perm_options::add);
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
        const char* damage;
    };
    const Case cases[] = {
        {"one bit of the read-me's stream", "flip README 900 0"},
        {"one bit of the plug-ins' stream", "flip PLUGINS 100000 5"},
        {"the read-me's stream zeroed", "zero README"},
        {"the first byte of the uninstaller's stream", "flip UINSTALL 0 7"},
        {"a size field claiming 300,000,000 bytes", "size Swxguide.txt 300000000"},
        {"a size field one byte short", "size Swxinfo.txt 1059"},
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
