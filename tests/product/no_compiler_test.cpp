// A product's build compiles nothing: tarrowin-build starts no process at all, a compiler, linker
// or resource compiler least of all, but the publisher's own signing command, and only that.
// strace records every program the build's process tree starts. And the previews it puts beside
// setup.exe carry nothing of the product: they run what the setup.exe beside them holds.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "build_command.h"
#include "lumenwick_product.h"

namespace fs = std::filesystem;

namespace {

// The file name of every program the traced build started, itself included.
std::multiset<std::string> ProgramsStarted(const fs::path& trace) {
    std::multiset<std::string> programs;
    std::ifstream in(trace);
    const std::regex started("execve\\(\"([^\"]+)\".* = 0$");
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, started)) programs.insert(fs::path(match[1].str()).filename().string());
    return programs;
}

}  // namespace

TEST(NoCompiler, ABuildStartsNoProcessButTheSigningCommand) {
    const fs::path folder = FreshFolder("no-compiler");
    const std::string product = "'" + (PRODUCT / "product.ini").string() + "' ";
    const struct {
        const char* what;
        std::string options;
        std::multiset<std::string> expected;
    } cases[] = {
        {"a build", "", {"tarrowin-build"}},
        // The signing command runs twice through the shell: on the uninstaller and on setup.exe.
        {"a signed build", "--sign \"" + SigningCommand() + "\" ",
         {"tarrowin-build", "sh", "sh", "osslsigncode", "osslsigncode"}},
    };
    ASSERT_FALSE(TestCertificate().empty()) << "openssl made no certificate";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path trace = folder / "trace.txt";
        const BuildCommand build =
            // The leak checker of a sanitizing build cannot work under a tracer, and is not what this test is about.
            RunCommandIn(folder, "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=execve -o '" + trace.string() + "' '" TARROWIN_BINARY_DIR
                                 "/bin/tarrowin-build' " + c.options + product + "out");
        ASSERT_EQ(build.status, 0) << build.output << "\n(strace is installed by scripts/install-deps)";
        EXPECT_EQ(ProgramsStarted(trace), c.expected) << ReadBytes(trace);
        EXPECT_TRUE(fs::is_regular_file(folder / "out" / "setup.exe"));
    }
}

// A preview carries no product: without the setup.exe beside it, or with one that is no Windows
// program, it says so on standard error and ends with exit code 66 before any window opens.
TEST(Preview, WithoutItsWindowsProgramSaysSoAndEndsWith66) {
    const fs::path folder = FreshFolder("preview-alone");
    fs::copy_file(LUMENWICK_BUILD_DIR / "setup", folder / "setup");
    fs::copy_file(LUMENWICK_BUILD_DIR / "uninstall", folder / "uninstall");
    const struct {
        const char* what;
        const char* program;
        const char* setup_exe;  // its bytes; null: no such file
        const char* message;
    } cases[] = {
        {"no setup.exe", "setup", nullptr, "setup.exe: cannot read the Windows program"},
        {"a text as setup.exe", "setup", "not a program", "setup.exe: not a Windows program"},
        {"the uninstaller's preview without setup.exe", "uninstall", nullptr, "setup.exe: cannot read the Windows program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "setup.exe");
        if (c.setup_exe) std::ofstream(folder / "setup.exe") << c.setup_exe;
        const BuildCommand run = RunCommandIn(folder, "WINSIM_PREFIX=machine WINSIM_DISPLAY=headless ./" + std::string(c.program));
        EXPECT_EQ(run.status, 66) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(folder / "machine")) << "nothing of the machine is made";
    }
}
