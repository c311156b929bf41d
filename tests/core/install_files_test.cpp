// The installation of a manifest's files on a scratch machine: written, skipped and kept
// files, their bytes and times, and the counters the page shows.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/disk_space.h"
#include "core/file_install.h"
#include "core/install_state.h"
#include "core/product_texts.h"
#include "file_stamps.h"
#include "scratch_machine.h"
#include "test_page.h"
#include "test_payloads.h"

namespace {

ManifestEntry TestEntries[6];

InstallManifest MakeManifest() {
    TestEntries[0] = TestEntry("Swxremov.exe", 0x12, AddTestPayload("UINSTALL", 20000, 1));
    TestEntries[1] = TestEntry("Sweeplux.exe", 0x11, AddTestPayload("PROGRAM", 150000, 2));
    TestEntries[2] = TestEntry("Swxplugs.dat", 0x11, AddTestPayload("PLUGINS", 3000, 3));
    TestEntries[3] = TestEntry("Settings.dat", 0x01, AddTestPayload("SETTINGS", 2000, 4));
    TestEntries[4] = TestEntry("Serial.key", 0x01, AddTestPayload("SERIAL", 1500, 5));
    TestEntries[5] = TestEntry("Swxhelp.txt", 0x02, AddTestPayload("HELPTEXT", 999, 6));
    return TestManifest(TestEntries, 6, 0);
}

}  // namespace

InstallManifest Manifest = MakeManifest();
char InstallerName[INSTALLER_NAME_SIZE] = "Tarrowin";

namespace {

namespace fs = std::filesystem;

const char kProgramDir[] = "C:\\Orvane Tinkerware\\Deep\\Er\\Sweeplux";
const char kWindowsDir[] = "C:\\Windows";

std::string Contents(int entry) {
    std::uint32_t seeds[] = {1, 2, 3, 4, 5, 6};
    auto bytes = MakeFileContents(Manifest.Entries[entry].UncompressedSize, seeds[entry]);
    return std::string(bytes.begin(), bytes.end());
}

class InstallFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "America/New_York", 1);
        tzset();
        RegisterTestPayloads();
        std::strcpy(InstallState.ProgramDir, kProgramDir);
        InstallState.PreviousProgramDir[0] = '\0';
        std::strcpy(InstallState.WindowsDir, kWindowsDir);
        InstallState.TotalBytes = 0;
        InstallState.DoneBytes = 0;
        InstallState.HalfPercent = 0;
    }

    std::string program_file(const char* name) const {
        return std::string(kProgramDir) + "\\" + name;
    }
    std::string windows_file(const char* name) const {
        return std::string(kWindowsDir) + "\\" + name;
    }
    std::string read(const std::string& windows_path) const {
        return read_host_file(machine.host(windows_path));
    }
    void expect_progress_complete() const {
        DWORD total = 0;
        for (int i = 0; i < Manifest.FileCount; ++i) total += Manifest.Entries[i].UncompressedSize;
        EXPECT_EQ(InstallState.TotalBytes, total);
        EXPECT_EQ(InstallState.DoneBytes, total);
        EXPECT_EQ(InstallState.HalfPercent, 200);
        const auto& painted = PaintedHalfPercents();
        ASSERT_FALSE(painted.empty());
        for (std::size_t i = 1; i < painted.size(); ++i)
            EXPECT_LT(painted[i - 1], painted[i]) << "repainted only when it rises, at " << i;
        EXPECT_EQ(painted.back(), 200);
    }

    ScratchMachine machine;
};

TEST_F(InstallFilesTest, FreshDeepFolderReceivesEveryFileStampedWithTheManifestTime) {
    TestPage page;
    ASSERT_EQ(InstallFiles(page.window), 1);

    // Times first: reading a file moves its last-access time.
    ULONGLONG stamp = ExpectedManifestStamp();
    ExpectStamped(windows_file("Swxremov.exe"), stamp);
    ExpectStamped(program_file("Sweeplux.exe"), stamp);
    ExpectStamped(program_file("Serial.key"), stamp);
    EXPECT_TRUE(fs::is_directory(machine.host(kProgramDir)));
    EXPECT_TRUE(read(windows_file("Swxremov.exe")) == Contents(0));
    EXPECT_TRUE(read(program_file("Sweeplux.exe")) == Contents(1));
    EXPECT_TRUE(read(program_file("Swxplugs.dat")) == Contents(2));
    EXPECT_TRUE(read(program_file("Settings.dat")) == Contents(3));
    EXPECT_TRUE(read(program_file("Serial.key")) == Contents(4));
    EXPECT_TRUE(read(windows_file("Swxhelp.txt")) == Contents(5));
    EXPECT_FALSE(fs::exists(machine.host(program_file("Swxremov.exe"))));

    expect_progress_complete();

    EXPECT_EQ(page.text(IDC_TOTAL_SIZE), "177,499");
    EXPECT_EQ(page.text(IDC_CURRENT_SIZE), "177,499");
    EXPECT_EQ(page.text(IDC_TOTAL_FILES), "6");
    EXPECT_EQ(page.text(IDC_CURRENT_FILE), "6");
    EXPECT_EQ(page.text(IDC_DESTINATION), "C:\\Windows\\Swxhelp.txt");
}

// The counter is rewritten every 256 KiB between the bar's moves, so the last blocks of a file
// may leave it behind; while the page pauses before the next file it shows
// every byte of the files before (176,500 ends a file whose last block did not move the bar).
TEST_F(InstallFilesTest, WhileThePagePausesTheCounterShowsTheEndOfTheFilesBefore) {
    TestPage page;
    ASSERT_EQ(InstallFiles(page.window), 1);
    const std::vector<std::string>& painted = PaintedCurrentSizes();
    for (const char* end : {"20,000", "170,000", "173,000", "175,000", "176,500", "177,499"})
        EXPECT_NE(std::find(painted.begin(), painted.end(), end), painted.end()) << end;
}

TEST(PauseBeforeFile, HalfASecondForUpToEightFilesThenAShareOfFourSeconds) {
    struct Case {
        int files;
        DWORD pause;
    };
    const Case cases[] = {{1, 500}, {8, 500}, {9, 444}, {30, 133}, {2000, 2}, {4000, 1}, {4001, 0}, {32767, 0}};
    for (const Case& c : cases) EXPECT_EQ(PauseBeforeFile(c.files), c.pause) << c.files << " files";
}

TEST_F(InstallFilesTest, ReinstallSkipsReadableFilesAndRewritesUnreadableOnes) {
    std::strcpy(InstallState.PreviousProgramDir, kProgramDir);
    const std::string old_text = "from the earlier installation";
    write_host_file(machine.host(program_file("Sweeplux.exe")), old_text);
    write_host_file(machine.host(program_file("Swxplugs.dat")), old_text);
    write_host_file(machine.host(program_file("Settings.dat")), old_text);
    write_host_file(machine.host(program_file("Serial.key")), old_text);
    write_host_file(machine.host(program_file("notes.txt")), old_text);
    write_host_file(machine.host(program_file("Sub\\x.txt")), old_text);
    write_host_file(machine.host(windows_file("Swxhelp.txt")), old_text);
    fs::permissions(machine.host(program_file("Serial.key")),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::remove);
    ASSERT_EQ(CreateFileA(program_file("Serial.key").c_str(), GENERIC_READ, FILE_SHARE_READ,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE)
        << "the fixture's key file cannot be read";
    auto settings_time = fs::last_write_time(machine.host(program_file("Settings.dat")));

    TestPage page;
    ASSERT_EQ(InstallFiles(page.window), 1);

    EXPECT_TRUE(read(program_file("Sweeplux.exe")) == Contents(1));
    EXPECT_TRUE(read(program_file("Swxplugs.dat")) == Contents(2)) << "kept, then rewritten";
    EXPECT_EQ(read(program_file("Settings.dat")), old_text) << "readable: skipped";
    EXPECT_EQ(fs::last_write_time(machine.host(program_file("Settings.dat"))), settings_time);
    EXPECT_EQ(read(windows_file("Swxhelp.txt")), old_text) << "readable: skipped";
    fs::permissions(machine.host(program_file("Serial.key")), fs::perms::owner_read,
                    fs::perm_options::add);
    EXPECT_TRUE(read(program_file("Serial.key")) == Contents(4)) << "unreadable: written";
    EXPECT_FALSE(fs::exists(machine.host(program_file("notes.txt"))));
    EXPECT_FALSE(fs::exists(machine.host(program_file("Sub\\x.txt"))));
    EXPECT_TRUE(fs::is_directory(machine.host(program_file("Sub"))));
    expect_progress_complete();
}

TEST(ShouldWriteFile, WritesAlwaysWriteEntriesAndWhatCannotBeRead) {
    ScratchMachine machine;
    write_host_file(machine.host("C:\\Present.dat"), "x");
    EXPECT_TRUE(ShouldWriteFile("C:\\Present.dat", 2)) << "always-write";
    EXPECT_FALSE(ShouldWriteFile("C:\\Present.dat", 3));
    EXPECT_TRUE(ShouldWriteFile("C:\\Absent.dat", 3));
    fs::create_directory(machine.host("C:\\Folder.dat"));
    EXPECT_TRUE(ShouldWriteFile("C:\\Folder.dat", 3)) << "a folder cannot be opened as a file";
}

// Each file is decoded beside its destination and takes its name only when whole. Without a
// log naming them, files of such names are not the installation's: even those that look like
// the parts of a killed run stay as they are, and the run decodes beside them under another
// name, of which nothing outlives the run.
TEST_F(InstallFilesTest, PartsNoLogNamesStayAndNoPartOfTheRunOutlivesIt) {
    const std::vector<std::string> parts = {
        program_file("Sweeplux.exe.partial"), program_file("SETTINGS.DAT.PARTIAL"),
        windows_file("Swxremov.exe.partial"), program_file("notes.partial"), program_file("Sweeplux.partial"),
        windows_file("Sweeplux.exe.partial"), windows_file("Other.exe.partial")};
    for (const std::string& file : parts) write_host_file(machine.host(file), "not the run's");
    write_host_file(machine.host(program_file("Settings.dat")), "kept: not always written");
    write_host_file(machine.host(windows_file("Swxhelp.txt")), "kept: not always written");
    fs::create_directories(machine.host(windows_file("Swxhelp.txt.partial")));
    ASSERT_TRUE(SetFileAttributesA(program_file("Sweeplux.exe.partial").c_str(),
                                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    TestPage page;
    ASSERT_EQ(InstallFiles(page.window), 1);
    for (const std::string& file : parts) EXPECT_EQ(read(file), "not the run's") << file;
    EXPECT_TRUE(fs::is_directory(machine.host(windows_file("Swxhelp.txt.partial"))));
    EXPECT_EQ(read(program_file("Settings.dat")), "kept: not always written");
    EXPECT_TRUE(read(program_file("Sweeplux.exe")) == Contents(1));
    EXPECT_TRUE(read(program_file("Serial.key")) == Contents(4));
    EXPECT_TRUE(read(windows_file("Swxremov.exe")) == Contents(0));
    for (const char* run_part : {"Sweeplux.exe.1.partial", "Serial.key.partial"})
        EXPECT_FALSE(fs::exists(machine.host(program_file(run_part)))) << run_part;
    EXPECT_FALSE(fs::exists(machine.host(windows_file("Swxremov.exe.1.partial"))));
}

// Whose the program folder is, decided before anything is written into it.
TEST(DecideProgramDirOwner, TheUsersFolderIsOneThatHeldAnythingButTheProductsFiles) {
    ScratchMachine machine;
    struct Case {
        const char* what;
        std::vector<std::string> present;  // under C:\Apps\Sweeplux; a trailing backslash makes a folder
        const char* recorded;
        BOOL recorded_as_users;
        BOOL users;
    };
    const Case cases[] = {
        {"a folder that does not exist", {}, "", FALSE, FALSE},
        {"an empty folder", {""}, "", FALSE, FALSE},
        {"the product's files and parts, in any case", {"SWEEPLUX.EXE", "Serial.key", "swxplugs.dat.PARTIAL"}, "",
         FALSE, FALSE},
        {"a file of the user's", {"Sweeplux.exe", "report.doc"}, "", FALSE, TRUE},
        {"a folder of the user's", {"2004\\"}, "", FALSE, TRUE},
        {"a file the product puts elsewhere", {"Swxremov.exe"}, "", FALSE, TRUE},
        {"the recorded folder, the product's", {"report.doc"}, "c:\\apps\\sweeplux\\", FALSE, FALSE},
        {"the recorded folder, the user's", {}, "C:\\Apps\\Sweeplux", TRUE, TRUE},
        {"another folder recorded as the user's", {"Sweeplux.exe"}, "C:\\Other", TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(machine.host("C:\\Apps"));
        for (const std::string& name : c.present) {
            if (name.empty() || name.back() == '\\')
                fs::create_directories(machine.host("C:\\Apps\\Sweeplux\\" + name));
            else
                write_host_file(machine.host("C:\\Apps\\Sweeplux\\" + name), "x");
        }
        std::strcpy(InstallState.ProgramDir, "C:\\Apps\\Sweeplux");
        std::strcpy(InstallState.PreviousProgramDir, c.recorded);
        InstallState.PreviousDirBelongsToUser = c.recorded_as_users;
        InstallState.ProgramDirBelongsToUser = !c.users;
        DecideProgramDirOwner();
        EXPECT_EQ(InstallState.ProgramDirBelongsToUser, c.users);
    }
    InstallState.PreviousProgramDir[0] = '\0';
    InstallState.PreviousDirBelongsToUser = FALSE;
}

// What the product's files need on their drives against what is free: 156,500 bytes go to
// the program folder, 20,999 to the Windows folder.
TEST(FindSpaceShortfall, NamesTheFirstDriveWithTooLittleRoom) {
    ScratchMachine machine("[drives]\nC = fixed, 200K\nD = fixed, 150K\nE = fixed, 20K\n");
    for (char drive : {'c', 'd', 'e'}) fs::create_directories(machine.drive(drive));
    struct Case {
        const char* program_dir;
        const char* windows_dir;
        bool short_of_room;
        char drive;
        ULONGLONG needed;
        ULONGLONG free;
    };
    const Case cases[] = {
        {"C:\\Apps\\Sweeplux", "C:\\WINDOWS", false, 0, 0, 0},  // 177,499 of 204,800
        {"D:\\Sweeplux", "C:\\WINDOWS", true, 'D', 156500, 153600},
        {"d:\\Sweeplux", "D:\\WINDOWS", true, 'D', 177499, 153600},
        {"C:\\Sweeplux", "E:\\WINDOWS", true, 'E', 20999, 20480},
        {"D:\\Sweeplux", "E:\\WINDOWS", true, 'D', 156500, 153600},  // the program folder's first
        {"Q:\\Sweeplux", "C:\\WINDOWS", false, 0, 0, 0},  // a drive that is not there: not counted short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program_dir);
        SpaceShortfall shortfall = {};
        EXPECT_EQ(FindSpaceShortfall(c.program_dir, c.windows_dir, &shortfall) != FALSE, c.short_of_room);
        if (!c.short_of_room) continue;
        EXPECT_EQ(shortfall.Drive, c.drive);
        EXPECT_EQ(shortfall.Needed, c.needed);
        EXPECT_EQ(shortfall.Free, c.free);
    }
    // Files already on the drive take from its room.
    write_host_file(machine.drive('c') / "big.bin", std::string(30000, 'x'));
    SpaceShortfall shortfall = {};
    ASSERT_TRUE(FindSpaceShortfall("C:\\Apps\\Sweeplux", "C:\\WINDOWS", &shortfall));
    EXPECT_EQ(shortfall.Free, 204800u - 30000u);
}

class AdvanceProgressTest : public ::testing::Test {
protected:
    void start(DWORD total, DWORD done = 0) {
        InstallState.TotalBytes = total;
        InstallState.DoneBytes = done;
        InstallState.HalfPercent = 0;
        PaintedHalfPercents().clear();
    }
    ScratchMachine machine;
    TestPage page;
};

TEST_F(AdvanceProgressTest, RepaintsOncePerHalfPercentUpTo200) {
    start(1000);
    for (int i = 0; i < 1000; ++i) AdvanceProgress(page.window, 1);
    std::vector<int> expected;
    for (int h = 1; h <= 200; ++h) expected.push_back(h);
    EXPECT_EQ(PaintedHalfPercents(), expected);
    EXPECT_EQ(page.text(IDC_CURRENT_SIZE), "1,000");
    AdvanceProgress(page.window, 5);
    EXPECT_EQ(InstallState.DoneBytes, 1000u) << "never above the total";
}

// Whenever the bar moves, the counter beside it is painted with the same progress, so that
// the last step shows the total without waiting for the page's closing pause.
TEST_F(AdvanceProgressTest, TheCounterIsPaintedWithTheBarDownToTheLastStep) {
    start(964803, 953743);
    PaintedCurrentSizes().clear();
    AdvanceProgress(page.window, 964803 - 953743);
    ASSERT_FALSE(PaintedHalfPercents().empty());
    EXPECT_EQ(PaintedHalfPercents().back(), 200);
    ASSERT_FALSE(PaintedCurrentSizes().empty());
    EXPECT_EQ(PaintedCurrentSizes().back(), "964,803");
}

// Between the bar's moves the counter is painted each time 256 KiB more are done, not after
// every block.
TEST_F(AdvanceProgressTest, BetweenTheBarsMovesTheCounterIsPaintedEvery256KiB) {
    start(1000000000);  // half a percent is 5,000,000 bytes: no move in what follows
    PaintedCurrentSizes().clear();
    for (int block = 0; block < 1200; ++block) AdvanceProgress(page.window, 1024);
    EXPECT_TRUE(PaintedHalfPercents().empty());
    const std::vector<std::string> every_256_kib = {"262,144", "524,288", "786,432", "1,048,576"};
    EXPECT_EQ(PaintedCurrentSizes(), every_256_kib);
    EXPECT_EQ(InstallState.DoneBytes, 1228800u);
}

TEST_F(AdvanceProgressTest, ComputesWithoutOverflowAtTheLargestSizes) {
    struct Case {
        DWORD total;
        DWORD done;
        DWORD bytes;
        DWORD done_after;
        int half_percent;
    };
    const Case cases[] = {
        {4294967295u, 0, 4294967295u, 4294967295u, 200},
        {4294967295u, 0, 2147483648u, 2147483648u, 100},
        {4294967295u, 4000000000u, 4000000000u, 4294967295u, 200},  // the sum passes 32 bits
        {1000, 900, 4294967295u, 1000, 200},
        {3, 0, 1, 1, 66},
    };
    for (const Case& c : cases) {
        start(c.total, c.done);
        AdvanceProgress(page.window, c.bytes);
        EXPECT_EQ(InstallState.DoneBytes, c.done_after) << c.total << " " << c.bytes;
        EXPECT_EQ(InstallState.HalfPercent, c.half_percent) << c.total << " " << c.bytes;
    }
}

TEST_F(AdvanceProgressTest, ShowsNothingWhileNothingIsDone) {
    start(0);
    SetDlgItemTextA(page.window, IDC_CURRENT_SIZE, "untouched");
    AdvanceProgress(page.window, 500);
    EXPECT_EQ(InstallState.DoneBytes, 0u);
    EXPECT_EQ(page.text(IDC_CURRENT_SIZE), "untouched");
    EXPECT_TRUE(PaintedHalfPercents().empty());
}

}  // namespace
