// The one command with a broken product, a missing tool or a missing description: a
// message that names the file, the line and the rule, and no output left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sys/stat.h>

#include "build_command.h"

namespace fs = std::filesystem;

namespace {

const char* const SOUND_PRODUCT =
    "[product]\nname = Tiny\nversion = 1.0\ntagline = Small\npublisher = Tiny Works\nweb_page = http://tiny.example/\n"
    "support_email = t@tiny.example\nfile_timestamp = 2001-02-03 04:05:06\n"
    "[entry]\nfile = a.exe\nflags = ENTRY_TO_WINDOWS_DIR\nshortcut = Remove\n"
    "[entry]\nfile = b.txt\nflags = ENTRY_IN_PROGRAM_DIR\n"
    "[entry]\nfile = c.txt\nflags = ENTRY_IN_PROGRAM_DIR\n"
    "[entry]\nfile = d.txt\nflags = ENTRY_IN_PROGRAM_DIR\n"
    "[entry]\nfile = e.txt\nflags = ENTRY_IN_PROGRAM_DIR\n";

// A product folder with the description given and every file it names.
fs::path MakeProduct(const std::string& name, const std::string& description, bool licence = true) {
    const fs::path folder = FreshFolder(name);
    std::ofstream(folder / "product.ini") << description;
    for (const char* file : {"a.exe", "b.txt", "c.txt", "d.txt", "e.txt"}) std::ofstream(folder / file) << file;
    if (licence) std::ofstream(folder / "LICENSE.txt") << "Terms.\r\n";
    return folder;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// What is left in the output folder.
std::vector<std::string> Contents(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(BuildCommand, ASoundProductGivesItsProgramAndNothingElse) {
    const fs::path folder = MakeProduct("tiny", SOUND_PRODUCT);
    const BuildCommand build = RunTarrowinBuild(Quoted(folder / "product.ini") + " " + Quoted(folder / "out"));
    ASSERT_EQ(build.status, 0) << build.output;
    EXPECT_EQ(Contents(folder / "out"), (std::vector<std::string>{"setup", "setup.exe"}));
}

TEST(BuildCommand, AFaultNamesItsPlaceAndLeavesNoOutput) {
    struct Case {
        const char* what;
        std::string description;
        bool licence;
        std::string extra;    // more arguments
        std::string message;  // a regular expression for the whole output
        std::map<std::string, std::uintmax_t> sparse = {};  // files of these sizes that take no room on disk
        std::vector<std::string> pipes = {};                // named pipes with no writer, which would hold a reader
    } const cases[] = {
        {"no licence", SOUND_PRODUCT, false, "",
         "tarrowin-build: .*/product.ini:\\d+: licence text missing: '.*/LICENSE.txt' cannot be read; .*\n"},
        {"an unknown flag", std::string(SOUND_PRODUCT) + "[entry]\nfile = f.txt\nflags = ENTRY_IN_PROGRAM_FOLDER\n",
         true, "",
         "tarrowin-build: .*/product.ini:27: unknown flag 'ENTRY_IN_PROGRAM_FOLDER': the flags are "
         "ENTRY_IN_PROGRAM_DIR, ENTRY_TO_WINDOWS_DIR, ENTRY_ALWAYS_WRITE, ENTRY_DISPLAY_ICON, or a number\n"},
        {"a source that is not there", std::string(SOUND_PRODUCT) + "[entry]\nfile = g.txt\nflags = 1\n", true, "",
         "tarrowin-build: .*/product.ini:\\d+: payload source unreadable: entry 5 \\(g.txt\\) reads '.*/g.txt'\n"},
        // Refused before a byte is read: reading or compressing 5 GiB would take minutes.
        {"a source over 4 GiB", std::string(SOUND_PRODUCT) + "[entry]\nfile = big.bin\nflags = 1\n", true, "",
         "tarrowin-build: .*/product.ini:25: file too large: entry 5 \\(big.bin\\) has 5368709120 bytes; "
         "the installer takes files of at most 4294967295 bytes\n",
         {{"big.bin", 5ull << 30}}},
        {"sources over 4 GiB together",
         std::string(SOUND_PRODUCT) + "[entry]\nfile = one.bin\nflags = 1\n[entry]\nfile = two.bin\nflags = 1\n", true, "",
         "tarrowin-build: .*/product.ini:28: product too large: the files up to entry 6 \\(two.bin\\) add up to "
         "4294967301 bytes; the installer counts at most 4294967295 bytes in all\n",
         {{"one.bin", 3ull << 30}, {"two.bin", (1ull << 30) - 20}}},
        // Refused before it is opened: opening it to read would wait for a writer forever.
        {"a source that is a named pipe", std::string(SOUND_PRODUCT) + "[entry]\nfile = pipe.bin\nflags = 1\n", true, "",
         "tarrowin-build: .*/product.ini:25: payload source not a regular file: entry 5 \\(pipe.bin\\) reads "
         "'.*/pipe.bin', which is a named pipe \\(FIFO\\); a product's files are regular files, or symbolic links to "
         "them\n",
         {}, {"pipe.bin"}},
        {"a kit without the installer of the product's codec", SOUND_PRODUCT, true, "--kit WITHOUT",
         "tarrowin-build: the kit is incomplete: .*/kit/installer-lzhuf.exe is missing; build the tree \\(make build\\) "
         "or install Tarrowin again\n"},
        // The packing is done by then: its streams must not be left behind either.
        {"a kit whose installer is no Windows program", SOUND_PRODUCT, true, "--kit DAMAGED",
         "tarrowin-build: .*/kit/installer-lzhuf.exe: .*\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = MakeProduct("broken", c.description, c.licence);
        for (const auto& [name, size] : c.sparse) {
            std::ofstream(folder / name).close();
            fs::resize_file(folder / name, size);
        }
        for (const std::string& name : c.pipes) ASSERT_EQ(mkfifo((folder / name).c_str(), 0644), 0);
        std::string extra = c.extra;
        if (extra == "--kit WITHOUT" || extra == "--kit DAMAGED") {
            // The tree's kit with the installer taken away, or in its place a file of text.
            fs::copy(TARROWIN_BINARY_DIR "/lib/tarrowin", folder / "kit", fs::copy_options::recursive);
            fs::remove(folder / "kit" / "installer-lzhuf.exe");
            if (extra == "--kit DAMAGED") std::ofstream(folder / "kit" / "installer-lzhuf.exe") << "no program";
            extra = "--kit " + Quoted(folder / "kit");
        }
        // A new output folder is not left behind; an existing one keeps only what it had.
        const BuildCommand fresh =
            RunTarrowinBuild(Quoted(folder / "product.ini") + " " + Quoted(folder / "new") + " " + extra);
        EXPECT_EQ(fresh.status, 1);
        EXPECT_TRUE(std::regex_match(fresh.output, std::regex(c.message))) << fresh.output;
        EXPECT_FALSE(fs::exists(folder / "new"));
        fs::create_directories(folder / "old");
        std::ofstream(folder / "old" / "notes.txt") << "mine";
        EXPECT_EQ(RunTarrowinBuild(Quoted(folder / "product.ini") + " " + Quoted(folder / "old") + " " + extra).status, 1);
        EXPECT_EQ(Contents(folder / "old"), std::vector<std::string>{"notes.txt"});
    }
}

TEST(BuildCommand, AMissingDescriptionOrArgumentIsSaidSo) {
    const fs::path folder = FreshFolder("nothing");
    BuildCommand build = RunTarrowinBuild(Quoted(folder / "product.ini") + " " + Quoted(folder / "out"));
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.output.find("product.ini: cannot read the product description"), std::string::npos) << build.output;
    EXPECT_FALSE(fs::exists(folder / "out"));
    build = RunTarrowinBuild(Quoted(folder / "product.ini"));
    EXPECT_EQ(build.status, 2);
    EXPECT_NE(build.output.find("usage: tarrowin-build [--best] [--sign \"COMMAND\"] PRODUCT.INI OUTDIR"), std::string::npos)
        << build.output;
}

// --help lists every option the command takes, a line each, and ends well; the README's
// section for publishers documents each of them.
TEST(BuildCommand, HelpListsEveryOptionAndTheReadmeDocumentsThem) {
    const BuildCommand help = RunTarrowinBuild("--help");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_EQ(RunTarrowinBuild("-h").output, help.output);
    const std::string readme = ReadBytes(fs::path(TARROWIN_SOURCE_DIR) / "README.md");
    const std::string publishers = readme.substr(readme.find("## For publishers"));
    const struct {
        const char* listed;  // as --help lists it
        const char* name;    // as the README names it
    } options[] = {{"--best", "--best"},       {"--sign \"COMMAND\"", "--sign"}, {"-j THREADS", "-j"},
                   {"-d DEPFILE", "-d"},       {"--keep DIR", "--keep"},         {"--kit DIR", "--kit"},
                   {"-h, --help", "--help"}};
    for (const auto& option : options) {
        SCOPED_TRACE(option.listed);
        EXPECT_NE(help.output.find("\n  " + std::string(option.listed) + " "), std::string::npos) << help.output;
        EXPECT_NE(publishers.find("`" + std::string(option.name)), std::string::npos)
            << "the README does not document " << option.name;
    }
}

// A thread count that is no number, or none a machine could run, is the caller's slip:
// a usage error, never an abort.
TEST(BuildCommand, ABadThreadCountIsAUsageError) {
    const fs::path folder = MakeProduct("threads", SOUND_PRODUCT);
    for (const char* count : {"abc", "99999999999999999999", "0", "-2", "1.5", "1025"}) {
        SCOPED_TRACE(count);
        const BuildCommand build =
            RunTarrowinBuild("-j '" + std::string(count) + "' " + Quoted(folder / "product.ini") + " " +
                             Quoted(folder / "out"));
        EXPECT_EQ(build.status, 2);
        EXPECT_EQ(build.output,
                  "tarrowin-build: -j takes a number of threads from 1 to 1024, not '" + std::string(count) + "'\n");
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
    EXPECT_EQ(RunTarrowinBuild("-j 3 " + Quoted(folder / "product.ini") + " " + Quoted(folder / "out")).status, 0);
}

// OUTDIR's programs are replaced all together or not at all, and a file of the publisher's that
// bears a program's name is never removed for it.
TEST(BuildCommand, OutputsAreReplacedTogetherAndOnlyThoseTheToolWrote) {
    const fs::path folder = MakeProduct("outputs", SOUND_PRODUCT);
    const fs::path out = folder / "out";
    const std::string build = Quoted(folder / "product.ini") + " " + Quoted(out);

    // A script of the publisher's called `uninstall` stays through a build that makes none.
    fs::create_directories(out);
    std::ofstream(out / "uninstall") << "#!/bin/sh\necho my own\n";
    ASSERT_EQ(RunTarrowinBuild(build).status, 0);
    EXPECT_EQ(ReadBytes(out / "uninstall"), "#!/bin/sh\necho my own\n");

    // The uninstaller preview an earlier build wrote goes when the product no longer has one.
    const std::string with_uninstaller =
        std::string(SOUND_PRODUCT).replace(std::string(SOUND_PRODUCT).find("[entry]"), 0,
                                           "[uninstaller]\nfile = Tremove.exe\n");
    std::ofstream(folder / "product.ini") << with_uninstaller;
    fs::remove(out / "uninstall");
    ASSERT_EQ(RunTarrowinBuild(build).status, 0);
    ASSERT_TRUE(fs::is_regular_file(out / "uninstall"));
    std::ofstream(folder / "product.ini") << SOUND_PRODUCT;
    ASSERT_EQ(RunTarrowinBuild(build).status, 0);
    EXPECT_FALSE(fs::exists(out / "uninstall"));

    // A folder where setup.exe goes stops the build before any program is replaced.
    const std::string setup = ReadBytes(out / "setup");
    fs::remove(out / "setup.exe");
    fs::create_directories(out / "setup.exe" / "inside");
    std::ofstream(folder / "b.txt") << "changed, so that the new programs would differ";
    const BuildCommand refused = RunTarrowinBuild(build);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("setup.exe: a folder stands where the build writes a program"), std::string::npos)
        << refused.output;
    EXPECT_TRUE(ReadBytes(out / "setup") == setup);
    EXPECT_TRUE(fs::is_directory(out / "setup.exe" / "inside"));
    EXPECT_EQ(Contents(out), (std::vector<std::string>{"setup", "setup.exe"}));
}
