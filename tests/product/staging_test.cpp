// A build stopped by a signal leaves no staging folder in OUTDIR, and a build removes the
// staging folders that killed builds left, but never one a running build holds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "build_command.h"

namespace fs = std::filesystem;

namespace {

const char* const DESCRIPTION =
    "[product]\nname = Slow\nversion = 1.0\ntagline = Takes A While\npublisher = Slow Works\n"
    "web_page = http://slow.example/\nsupport_email = s@slow.example\nfile_timestamp = 2001-02-03 04:05:06\n"
    "[entry]\nfile = a.exe\nflags = ENTRY_TO_WINDOWS_DIR\n"
    "[entry]\nfile = b.dat\nflags = ENTRY_IN_PROGRAM_DIR\n"
    "[entry]\nfile = c.txt\nflags = ENTRY_IN_PROGRAM_DIR\n"
    "[entry]\nfile = d.txt\nflags = ENTRY_IN_PROGRAM_DIR\n"
    "[entry]\nfile = e.txt\nflags = ENTRY_IN_PROGRAM_DIR\n";

// A product whose packing takes a while on one thread: megabytes of noise.
fs::path MakeSlowProduct(const std::string& name) {
    const fs::path folder = FreshFolder(name);
    std::ofstream(folder / "product.ini") << DESCRIPTION;
    std::ofstream(folder / "LICENSE.txt") << "Terms.\r\n";
    std::mt19937 random(7);
    std::string noise(3 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::ofstream(folder / "b.dat", std::ios::binary) << noise;
    for (const char* file : {"a.exe", "c.txt", "d.txt", "e.txt"}) std::ofstream(folder / file) << file;
    return folder;
}

std::vector<fs::path> StagingFolders(const fs::path& out) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(out, error))
        if (entry.path().filename().string().rfind(".tarrowin-build-", 0) == 0) found.push_back(entry.path());
    return found;
}

// Starts tarrowin-build, with a signing command when one is given; answers its process id.
pid_t StartBuild(const fs::path& product, const fs::path& out, const char* sign) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (sign)
            execl(TARROWIN_BINARY_DIR "/bin/tarrowin-build", "tarrowin-build", "-j", "1", "--sign", sign,
                  (product / "product.ini").c_str(), out.c_str(), static_cast<char*>(nullptr));
        else
            execl(TARROWIN_BINARY_DIR "/bin/tarrowin-build", "tarrowin-build", "-j", "1",
                  (product / "product.ini").c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits until `ready` holds or ten seconds pass.
template <typename Ready>
bool WaitFor(Ready ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool AnyFileEndsWith(const fs::path& folder, const std::string& ending) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

}  // namespace

TEST(BuildStaging, ABuildStoppedByASignalLeavesNothingBehind) {
    const fs::path product = MakeSlowProduct("interrupted");
    const struct {
        const char* what;
        int signal;
        bool out_exists;      // OUTDIR was there before the build
        const char* stage;    // a file whose appearance in the staging folder says the build is there
        const char* sign;     // the signing command, if any
    } cases[] = {
        {"SIGTERM while packing, into a new folder", SIGTERM, false, "build.lock", nullptr},
        {"Ctrl-C while packing, into a folder of the publisher's", SIGINT, true, "build.lock", nullptr},
        // The signing command is a child of the build, which must end with it.
        {"SIGTERM while the signing command runs", SIGTERM, true, "unsigned-setup.exe", "sleep 60; cp {in} {out}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = product / "out";
        fs::remove_all(out);
        if (c.out_exists) {
            fs::create_directories(out);
            std::ofstream(out / "notes.txt") << "mine";
        }
        const pid_t build = StartBuild(product, out, c.sign);
        ASSERT_GT(build, 0);
        const bool reached = WaitFor([&] {
            for (const fs::path& staging : StagingFolders(out))
                if (AnyFileEndsWith(staging, c.stage)) return true;
            return false;
        });
        kill(build, c.signal);
        int status = 0;
        ASSERT_EQ(waitpid(build, &status, 0), build);
        ASSERT_TRUE(reached) << "the build never got there";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        if (c.out_exists) {
            ASSERT_TRUE(fs::exists(out));
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
        } else {
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

TEST(BuildStaging, ABuildRemovesStagingFoldersNoRunningBuildHolds) {
    const fs::path folder = FreshFolder("stale-staging");
    std::ofstream(folder / "product.ini") << DESCRIPTION;
    std::ofstream(folder / "LICENSE.txt") << "Terms.\r\n";
    for (const char* file : {"a.exe", "b.dat", "c.txt", "d.txt", "e.txt"}) std::ofstream(folder / file) << file;
    const fs::path out = folder / "out";
    // An old build's, without a lock, long ago; one whose build was killed, its lock free;
    // one of a build that runs, its lock held; one that a build has just made.
    for (const char* name : {".tarrowin-build-old123", ".tarrowin-build-free12", ".tarrowin-build-held12",
                             ".tarrowin-build-new123"}) {
        fs::create_directories(out / name / "generated");
        std::ofstream(out / name / "generated" / "big.lzh") << "payload";
    }
    fs::last_write_time(out / ".tarrowin-build-old123", fs::file_time_type::clock::now() - std::chrono::hours(2));
    std::ofstream(out / ".tarrowin-build-free12" / "build.lock") << "";
    std::ofstream(out / ".tarrowin-build-held12" / "build.lock") << "";
    const int held = open((out / ".tarrowin-build-held12" / "build.lock").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const BuildCommand build = RunTarrowinBuild("'" + (folder / "product.ini").string() + "' '" + out.string() + "'");
    close(held);
    ASSERT_EQ(build.status, 0) << build.output;
    std::vector<std::string> left;
    for (const fs::path& staging : StagingFolders(out)) left.push_back(staging.filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".tarrowin-build-held12", ".tarrowin-build-new123"}));
    EXPECT_TRUE(fs::exists(out / "setup"));
}
