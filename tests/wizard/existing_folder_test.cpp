// A run into a program folder that already exists: only what an earlier installation logged
// is cleared, or without a log only the folder it recorded, and made, is emptied, and nothing
// outside it; a folder typed or recorded with dots is the folder the dots lead to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer_run.h"
#include "location_steps.h"
#include "wizard_scripts.h"

namespace fs = std::filesystem;

namespace {

const char* const DEFAULT_FOLDER = "C:\\Orvane Tinkerware\\Sweeplux";
const char* const README = "Swxguide.txt";
const char* const USER_TEXT = "the user's own";

const char* const TWO_DRIVES_INI =
    "[drives]\n"
    "C = fixed\n"
    "D = fixed\n";

const char* const CONTINUE_AND_FINISH = SCRIPT_FINISH_FROM_LOCATION_PAGE;

bool InstalledInto(const InstallerRun& run, const std::string& folder) {
    return fs::is_regular_file(run.host_path(folder + "\\" + README));
}

void WriteUserFile(const InstallerRun& run, const std::string& windows_path) {
    fs::path file = run.host_path(windows_path);
    fs::create_directories(file.parent_path());
    std::ofstream(file) << USER_TEXT;
}

void ExpectUserFilesKept(const InstallerRun& run, const std::vector<std::string>& files) {
    for (const std::string& file : files)
        EXPECT_EQ(run.read_file(run.host_path(file)), USER_TEXT) << file;
}

}  // namespace

TEST(ExistingFolder, ATypedFolderNoInstallationRecordedIsFilledButNeverEmptied) {
    struct Case {
        const char* typed;
        const char* installed;
        std::vector<std::string> user_files;
    };
    const Case cases[] = {
        {"C:\\Work", "C:\\Work\\Sweeplux", {"C:\\Work\\Sweeplux\\important.doc", "C:\\Work\\Sweeplux\\Sub\\deep.txt"}},
        // It names the product, so it is taken as typed: a folder of backups.
        {"D:\\Sweeplux Backups", "D:\\Sweeplux Backups",
         {"D:\\Sweeplux Backups\\week1.zip", "D:\\Sweeplux Backups\\Old\\week0.zip"}},
        // The dots lead to the Windows folder itself; the product's name then goes below it.
        {"C:\\WINDOWS\\Sweeplux\\..", "C:\\WINDOWS\\Sweeplux",
         {"C:\\WINDOWS\\win.ini", "C:\\WINDOWS\\SYSTEM32\\kernel32.dll"}},
        {"C:\\Work\\\\Sweeplux", "C:\\Work\\Sweeplux", {"C:\\Work\\Sweeplux\\important.doc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InstallerRun run("existing-typed");
        run.set_machine_ini(TWO_DRIVES_INI);
        for (const std::string& file : c.user_files) WriteUserFile(run, file);
        ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + Retype(c.typed) + CONTINUE_AND_FINISH), 1)
            << run.output();
        EXPECT_TRUE(InstalledInto(run, c.installed));
        ExpectUserFilesKept(run, c.user_files);
    }
}

TEST(ExistingFolder, ARecordedFolderIsProposedWithItsDotsResolvedAndReachesNoFurther) {
    struct Case {
        const char* recorded;
        const char* proposed;
        const char* installed;
    };
    const Case cases[] = {
        // Resolved it is the drive's root, which no page accepts: the default is proposed.
        {"C:\\Sweeplux\\..", DEFAULT_FOLDER, DEFAULT_FOLDER},
        {"C:\\Tools\\..\\..\\Evil", "C:\\Evil", "C:\\Evil\\Sweeplux"},
    };
    const std::vector<std::string> user_files = {"C:\\autoexec.bat", "C:\\Evil\\notes.txt", "C:\\WINDOWS\\win.ini",
                                                 "C:\\Evil\\Sweeplux\\own.txt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        InstallerRun run("existing-recorded");
        for (const std::string& file : user_files) WriteUserFile(run, file);
        RecordFolder(run, c.recorded);
        ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + "expect #300 \"" + c.proposed + "\"\n" +
                          CONTINUE_AND_FINISH),
                  1)
            << run.output();
        EXPECT_TRUE(InstalledInto(run, c.installed));
        ExpectUserFilesKept(run, user_files);
    }
}

// A reinstallation into the recorded folder clears what the installation's log names and
// leaves the user's files. Without the log (an installation from before there was one) it
// empties the folder, as it did then, but for the data files on the keep list.
TEST(ExistingFolder, AReinstallationClearsByTheLogOrWithoutOneEmptiesTheFolderButItsDataFiles) {
    struct Case {
        const char* name;
        std::string choice;
        bool log;
    };
    const Case cases[] = {
        {"as proposed", "", true},
        // The same folder, compared without regard to case or a trailing backslash.
        {"typed in other letters", Retype("c:\\orvane tinkerware\\SWEEPLUX\\"), true},
        {"as proposed, without a log", "", false},
        {"typed in other letters, without a log", Retype("c:\\orvane tinkerware\\SWEEPLUX\\"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallerRun run("existing-reinstall");
        ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + CONTINUE_AND_FINISH), 1) << run.output();
        EXPECT_NE(run.read_file(run.machine() / "system.reg").find("\"Sweeplux User Folder\"=dword:00000000"),
                  std::string::npos)
            << "the folder the installation made is the product's";
        ASSERT_TRUE(fs::exists(run.host_path("C:\\WINDOWS\\Swxremov.log")));
        if (!c.log) fs::remove(run.host_path("C:\\WINDOWS\\Swxremov.log"));
        const std::string folder = DEFAULT_FOLDER;
        for (const char* name : {"notes.txt", "Sub\\x.txt", "my.key", "Sub\\y.DAT", ".cache\\z.txt"})
            WriteUserFile(run, folder + "\\" + name);

        ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + "expect #300 \"" + folder + "\"\n" + c.choice +
                          CONTINUE_AND_FINISH),
                  1)
            << run.output();
        EXPECT_TRUE(InstalledInto(run, folder));
        ExpectUserFilesKept(run, {folder + "\\my.key", folder + "\\Sub\\y.DAT", folder + "\\.cache\\z.txt"});
        if (c.log) {
            ExpectUserFilesKept(run, {folder + "\\notes.txt", folder + "\\Sub\\x.txt"});
        } else {
            EXPECT_FALSE(fs::exists(run.host_path(folder + "\\notes.txt")));
            EXPECT_FALSE(fs::exists(run.host_path(folder + "\\Sub\\x.txt")));
            EXPECT_TRUE(fs::is_directory(run.host_path(folder + "\\Sub"))) << "folders stay, emptied";
        }
    }
}

TEST(ExistingFolder, ARecordedFolderThatIsNowALinkIsNotEmptied) {
    InstallerRun run("existing-link");
    run.set_machine_ini(TWO_DRIVES_INI);
    ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + Retype("D:\\Apps") + CONTINUE_AND_FINISH), 1)
        << run.output();
    ASSERT_TRUE(InstalledInto(run, "D:\\Apps\\Sweeplux"));
    fs::remove_all(run.host_path("D:\\Apps\\Sweeplux"));
    WriteUserFile(run, "D:\\Data\\letter.doc");
    WriteUserFile(run, "D:\\Data\\Sub\\photo.jpg");
    fs::create_directory_symlink(run.host_path("D:\\Data"), run.host_path("D:\\Apps\\Sweeplux"));

    ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + "expect #300 \"D:\\Apps\\Sweeplux\"\n" +
                      CONTINUE_AND_FINISH),
              1)
        << run.output();
    ExpectUserFilesKept(run, {"D:\\Data\\letter.doc", "D:\\Data\\Sub\\photo.jpg"});
    EXPECT_TRUE(fs::is_symlink(run.host_path("D:\\Apps\\Sweeplux")));
    EXPECT_TRUE(InstalledInto(run, "D:\\Data")) << "the files go where the link leads";
}

// A folder that held the user's files when the product was first installed into it is the
// user's: recorded so, and on every later run, proposals all accepted, it only receives the
// product's files again; nothing of the user's is emptied out of it.
TEST(ExistingFolder, AFolderThatHeldTheUsersFilesIsNeverEmptiedOnLaterRuns) {
    InstallerRun run("existing-users-folder");
    const std::string folder = "C:\\My Sweeplux Reports";
    const std::vector<std::string> user_files = {folder + "\\report.doc", folder + "\\2004\\jan.xls",
                                                 folder + "\\notes.txt"};
    for (const std::string& file : user_files) WriteUserFile(run, file);
    // It holds the product's name, so it is taken as typed.
    ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + Retype(folder) + CONTINUE_AND_FINISH), 1)
        << run.output();
    ASSERT_TRUE(InstalledInto(run, folder));
    ExpectUserFilesKept(run, user_files);
    std::string registry = run.read_file(run.machine() / "system.reg");
    EXPECT_NE(registry.find("\"Sweeplux\"=\"C:\\\\My Sweeplux Reports\"\r\n\"Sweeplux User Folder\"=dword:00000001"),
              std::string::npos)
        << registry;

    for (int later = 1; later <= 2; ++later) {
        SCOPED_TRACE(later);
        std::ofstream(run.host_path(folder + "\\Sweeplux.exe")) << "an older copy";
        ASSERT_EQ(run.run(std::string(SCRIPT_TO_LOCATION_PAGE) + "expect #300 \"" + folder + "\"\n" +
                          CONTINUE_AND_FINISH),
                  1)
            << run.output();
        ExpectUserFilesKept(run, user_files);
        EXPECT_NE(run.read_file(run.host_path(folder + "\\Sweeplux.exe")), "an older copy") << "the product's own";
        EXPECT_NE(run.read_file(run.machine() / "system.reg").find("\"Sweeplux User Folder\"=dword:00000001"),
                  std::string::npos);
    }
}
