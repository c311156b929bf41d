// Names found without regard to case in a folder that changes between calls: by winsim, by
// this process behind winsim's back and by other processes. Every answer must be the one a
// fresh listing of the folder gives: the exact spelling when it is there, else the first
// matching host name in byte order.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "machine/code_page.h"
#include "machine/prefix.h"
#include "scratch_machine.h"

namespace fs = std::filesystem;
using winsim::machine::prefix;

namespace {

// Where the machine puts a Windows path: the host path under the drive when something is
// there, "absent" when only its folder is, "no folder" when not even that.
std::string answer(const std::string& windows_path, const fs::path& drive) {
    auto path = prefix().resolve(windows_path);
    if (!path) return "unresolved";
    if (path->exists) return path->host.lexically_relative(drive).generic_string();
    return path->parent_exists ? "absent" : "no folder";
}

void touch(const fs::path& file) { write_host_file(file, "x"); }

// What a fresh listing answers for `ansi_name` in `folder`: the exact spelling when present,
// else the first host name in byte order that matches it without regard to case.
std::string listed_answer(const fs::path& folder, const std::string& ansi_name) {
    std::string exact = winsim::machine::ansi_to_utf8(ansi_name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder / exact, ec))) return exact;
    std::string best;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        auto ansi = winsim::machine::utf8_to_ansi(name);
        if (!ansi || !winsim::machine::ansi_iequal(*ansi, ansi_name)) continue;
        if (best.empty() || name < best) best = name;
    }
    return best.empty() ? "absent" : best;
}

}  // namespace

TEST(NameLookup, AnswersAsAFreshListingAfterEveryKindOfChange) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    const fs::path crowded = c / "Crowded";
    // A folder large enough that an index of it is worth keeping, looked in once first.
    for (int i = 0; i < 300; ++i) touch(crowded / ("Item" + std::to_string(i) + ".dat"));
    touch(crowded / "ReadMe.TXT");
    fs::create_directories(crowded / "Sub");
    touch(crowded / "Sub" / "inner.txt");
    fs::create_directories(crowded / "Again");
    touch(crowded / "Again" / "one.txt");
    fs::create_directories(crowded / "Old");
    touch(crowded / "Old" / "x.txt");
    ASSERT_EQ(answer("C:\\CROWDED\\ITEM7.DAT", c), "Crowded/Item7.dat");

    struct Step {
        const char* change;
        std::function<void()> act;
        std::vector<std::pair<std::string, std::string>> lookups;   // path under C:\Crowded, answer
    };
    const std::vector<Step> steps = {
        {"nothing", [] {},
         {{"readme.txt", "Crowded/ReadMe.TXT"}, {"README.TXT", "Crowded/ReadMe.TXT"},
          {"item299.DAT", "Crowded/Item299.dat"}, {"item300.dat", "absent"},
          {"SUB\\INNER.TXT", "Crowded/Sub/inner.txt"}, {"AGAIN\\ONE.TXT", "Crowded/Again/one.txt"},
          {"old\\X.TXT", "Crowded/Old/x.txt"}, {"nowhere\\inner.txt", "no folder"}}},
        {"a file made behind winsim's back",
         [&] { touch(crowded / "New.Dat"); },
         {{"new.dat", "Crowded/New.Dat"}, {"NEW.DAT", "Crowded/New.Dat"}}},
        {"a file renamed behind winsim's back",
         [&] { fs::rename(crowded / "New.Dat", crowded / "Renamed.Dat"); },
         {{"new.dat", "absent"}, {"RENAMED.dat", "Crowded/Renamed.Dat"}}},
        {"a file removed behind winsim's back",
         [&] { fs::remove(crowded / "ReadMe.TXT"); },
         {{"readme.txt", "absent"}, {"ReadMe.TXT", "absent"}}},
        {"two host names that fold alike",
         [&] { touch(crowded / "twin.txt"); touch(crowded / "Twin.TXT"); },
         {{"TWIN.TXT", "Crowded/Twin.TXT"}, {"twin.txt", "Crowded/twin.txt"}, {"Twin.TXT", "Crowded/Twin.TXT"},
          {"tWIN.txt", "Crowded/Twin.TXT"}}},
        {"the first of the twins removed",
         [&] { fs::remove(crowded / "Twin.TXT"); },
         {{"TWIN.TXT", "Crowded/twin.txt"}}},
        {"a twin that sorts first added again",
         [&] { touch(crowded / "TWIN.txt"); },
         {{"twin.TXT", "Crowded/TWIN.txt"}, {"twin.txt", "Crowded/twin.txt"}}},
        {"Latin letters of the code page, in UTF-8 on the host",
         [&] { touch(crowded / "Caf\xC3\xA9.txt"); touch(crowded / "\xC5\x93uvre.txt"); },
         {{"CAF\xC9.TXT", "Crowded/Caf\xC3\xA9.txt"}, {"\x8CUVRE.TXT", "Crowded/\xC5\x93uvre.txt"},
          {"CAFE.TXT", "absent"}}},
        {"names no Windows path can spell",
         [&] { touch(crowded / "bad\xFF.txt"); touch(crowded / "snow\xE2\x98\x83.txt"); },
         {{"BAD\xFF.TXT", "absent"}, {"bad\xFF.txt", "absent"}}},
        {"a folder replaced by a file",
         [&] { fs::remove_all(crowded / "Sub"); touch(crowded / "sub"); },
         {{"SUB\\INNER.TXT", "no folder"}, {"SUB", "Crowded/sub"}}},
        {"a folder replaced by another of the same name",
         [&] {
             fs::remove_all(crowded / "Again");
             fs::create_directories(crowded / "again");
             touch(crowded / "again" / "Two.txt");
         },
         {{"AGAIN\\ONE.TXT", "absent"}, {"AGAIN\\two.TXT", "Crowded/again/Two.txt"}}},
        {"a folder moved away and another made under its name",
         [&] {
             fs::rename(crowded / "Old", crowded / "Moved");
             fs::create_directories(crowded / "OLD");
             touch(crowded / "OLD" / "y.txt");
         },
         {{"old\\x.txt", "absent"}, {"old\\Y.TXT", "Crowded/OLD/y.txt"}, {"MOVED\\X.TXT", "Crowded/Moved/x.txt"}}},
        {"a file made and one removed by another process",
         [&] {
             std::string command = "touch '" + (crowded / "Other.Log").string() + "' && rm '" +
                                   (crowded / "Item5.dat").string() + "'";
             ASSERT_EQ(std::system(command.c_str()), 0);
         },
         {{"other.log", "Crowded/Other.Log"}, {"ITEM5.DAT", "absent"}}},
        {"files made, renamed and removed by winsim",
         [&] {
             HANDLE file = CreateFileA("C:\\crowded\\Made.Txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
             ASSERT_NE(file, INVALID_HANDLE_VALUE);
             CloseHandle(file);
             ASSERT_TRUE(CreateDirectoryA("C:\\CROWDED\\Made Folder", nullptr));
             ASSERT_TRUE(MoveFileExA("C:\\crowded\\item6.dat", "C:\\Crowded\\Sixth.DAT", 0));
             ASSERT_TRUE(DeleteFileA("C:\\CROWDED\\ITEM8.DAT"));
         },
         {{"MADE.TXT", "Crowded/Made.Txt"}, {"made folder", "Crowded/Made Folder"}, {"item6.dat", "absent"},
          {"sixth.dat", "Crowded/Sixth.DAT"}, {"item8.dat", "absent"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.act();
        for (const auto& [path, expected] : step.lookups)
            EXPECT_EQ(answer("C:\\Crowded\\" + path, c), expected) << path;
    }
}

// A folder removed and made again, over and over: the host soon hands a new folder the
// inode number of one removed before, and what was known of the old folder must not pass
// for the new one's names.
TEST(NameLookup, AFolderMadeAgainShowsOnlyItsOwnNames) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    for (int round = 0; round < 200; ++round) {
        const std::string name = "File" + std::to_string(round) + ".txt";
        touch(c / "Again" / name);
        ASSERT_EQ(answer("C:\\AGAIN\\" + name, c), "Again/" + name) << round;
        ASSERT_EQ(answer("C:\\AGAIN\\FILE" + std::to_string(round) + ".TXT", c), "Again/" + name) << round;
        fs::remove_all(c / "Again");
    }
}

// A child made by fork that looks names up itself, as a test's or a tool's child may, must
// leave the parent's notice of a change for the parent.
TEST(NameLookup, AForkedChildLeavesTheParentsIndexCurrent) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    touch(c / "Forked" / "first.txt");
    ASSERT_EQ(answer("C:\\FORKED\\FIRST.TXT", c), "Forked/first.txt");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        touch(c / "Forked" / "Second.txt");
        ::_exit(answer("C:\\FORKED\\SECOND.TXT", c) == "Forked/Second.txt" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(answer("C:\\FORKED\\SECOND.TXT", c), "Forked/Second.txt");
}

// Changes that follow each other closely enough to share one tick of the folder's time stamp,
// each followed by a look-up that must see it.
TEST(NameLookup, SeesEachOfManyChangesMadeInQuickSuccession) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    const fs::path folder = c / "Quick";
    for (int i = 0; i < 100; ++i) touch(folder / ("Fill" + std::to_string(i)));
    for (int i = 0; i < 300; ++i) {
        const std::string name = "Name" + std::to_string(i) + ".Txt";
        const std::string asked = "C:\\QUICK\\NAME" + std::to_string(i) + ".TXT";
        ASSERT_EQ(answer(asked, c), "absent") << i;
        touch(folder / name);
        ASSERT_EQ(answer(asked, c), "Quick/" + name) << i;
        fs::rename(folder / name, folder / ("name" + std::to_string(i) + ".TXT"));
        ASSERT_EQ(answer(asked, c), "Quick/name" + std::to_string(i) + ".TXT") << i;
        fs::remove(folder / ("name" + std::to_string(i) + ".TXT"));
    }
}

// A long run of random changes to a few names that fold alike, by winsim and behind its back,
// each followed by look-ups compared with a listing of the folder made then and there.
TEST(NameLookup, AgreesWithAFreshListingThroughARandomRunOfChanges) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    const fs::path folder = c / "Mixed";
    for (int i = 0; i < 50; ++i) touch(folder / ("Other" + std::to_string(i)));
    // Host spellings (UTF-8) of three names, and the ANSI spellings asked for.
    const std::vector<std::string> host_names = {"a.txt", "A.txt", "A.TXT", "a.TXT", "\xC3\xA9.t", "\xC3\x89.t",
                                                 "\xC3\x89.T", "Sub", "SUB"};
    const std::vector<std::string> asked = {"a.txt", "A.TXT", "A.txt", "\xE9.t", "\xC9.T", "sub", "Sub", "SUB"};
    std::mt19937 random(20240611);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int step = 0; step < 1500; ++step) {
        const std::string name = pick(host_names);
        const std::string other = pick(host_names);
        std::error_code ec;
        switch (random() % 6) {
        case 0: touch(folder / name); break;
        case 1: fs::remove_all(folder / name, ec); break;
        case 2: fs::rename(folder / name, folder / other, ec); break;
        case 3: fs::create_directory(folder / name, ec); break;
        case 4: {
            // winsim makes a file under an ANSI spelling, or removes what one names
            const std::string windows = "C:\\MIXED\\" + winsim::machine::utf8_to_ansi(name).value();
            if (random() % 2) {
                HANDLE file = CreateFileA(windows.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
                if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            } else {
                DeleteFileA(windows.c_str());
            }
            break;
        }
        default: {
            const std::string from = "C:\\Mixed\\" + winsim::machine::utf8_to_ansi(name).value();
            const std::string to = "C:\\mixed\\" + winsim::machine::utf8_to_ansi(other).value();
            MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
            break;
        }
        }
        for (const std::string& ansi : asked) {
            const std::string listed = listed_answer(folder, ansi);
            const std::string expected = listed == "absent" ? listed : "Mixed/" + listed;
            ASSERT_EQ(answer("C:\\Mixed\\" + ansi, c), expected) << "step " << step << ", asked " << ansi;
        }
    }
}
