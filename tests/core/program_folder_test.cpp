// The program folder before the files arrive: the folder chain, the clean-out of an
// earlier installation with its keep list, dot-folders, attributes, links and deep names,
// and the folders the clean-out may empty at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/file_install.h"
#include "core/install_state.h"
#include "scratch_machine.h"

namespace {

namespace fs = std::filesystem;

TEST(ShouldDeleteFile, KeepsOnlyTheListedExtensionsInAnyCase) {
    struct Case {
        const char* name;
        bool deleted;
    };
    const Case cases[] = {
        {"Swxplugs.dat", false}, {"LICENSE.Key", false}, {"a.CiA", false},  {"b.cpi", false},
        {".KEY", false},         {"notes.key.bak", true}, {"README", true}, {"name.", true},
        {"Sweeplux.exe", true},  {"keydat", true},        {"x.DATA", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ShouldDeleteFile(c.name) != FALSE, c.deleted) << c.name;
}

TEST(MakeDirectoryChain, CreatesEveryMissingLevelFromTheTop) {
    ScratchMachine machine;
    MakeDirectoryChain("C:\\Deep\\Er\\Than\\Sweeplux");
    EXPECT_TRUE(fs::is_directory(machine.host("C:\\Deep\\Er\\Than\\Sweeplux")));

    MakeDirectoryChain("C:\\DEEP\\er\\Other\\");  // existing levels met without regard to case
    EXPECT_TRUE(fs::is_directory(machine.host("C:\\Deep\\Er\\Other")));
    EXPECT_FALSE(fs::exists(machine.root() / "drives" / "c" / "DEEP")) << "created as first spelled";

    MakeDirectoryChain("C:\\Top");
    EXPECT_TRUE(fs::is_directory(machine.host("C:\\Top")));
    EXPECT_TRUE(PathExists("C:\\top\\"));
    EXPECT_FALSE(PathExists("C:\\Nowhere"));
}

TEST(MakeDirectoryChain, IgnoresPathsWithoutADriveLetter) {
    ScratchMachine machine;
    auto before = std::distance(fs::directory_iterator(machine.host("C:\\")), {});
    for (const char* path : {"\\\\server\\share\\dir", "C:\\", "relative\\dir", ""})
        MakeDirectoryChain(path);
    EXPECT_EQ(std::distance(fs::directory_iterator(machine.host("C:\\")), {}), before);
}

class CleanOutFolderTest : public ::testing::Test {
protected:
    void file(const std::string& windows_path) {
        write_host_file(machine.host(windows_path), "x");
    }
    bool exists(const std::string& windows_path) const {
        return fs::exists(fs::symlink_status(machine.host(windows_path)));
    }
    ScratchMachine machine;
};

TEST_F(CleanOutFolderTest, EmptiesTheTreeExceptKeptFilesDotFoldersAndLinks) {
    const std::string dir = "C:\\Program Files\\Sweeplux";
    for (const char* name : {"Sweeplux.exe", "LICENSE.Key", "Swxplugs.dat", "x.CiA", "y.cpi",
                             "notes.key.bak", "README", "trailing.", ".profile", "readonly.txt",
                             "hidden.txt", "system.txt"})
        file(dir + "\\" + name);
    file(dir + "\\Sub\\b.txt");
    file(dir + "\\Sub\\c.DAT");
    file(dir + "\\Sub\\Deeper\\d.txt");
    file(dir + "\\.svn\\e.txt");
    file(dir + "\\.svn\\Inner\\f.txt");
    file("C:\\Elsewhere\\outside.txt");
    file("C:\\Elsewhere\\Nested\\deep.txt");
    fs::create_directory_symlink(machine.host("C:\\Elsewhere"), machine.host(dir + "\\Link"));
    fs::create_symlink(machine.host("C:\\Elsewhere\\outside.txt"), machine.host(dir + "\\filelink.txt"));
    fs::permissions(machine.host(dir + "\\readonly.txt"), fs::perms::owner_write | fs::perms::group_write |
                                                              fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_TRUE(SetFileAttributesA((dir + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesA((dir + "\\system.txt").c_str(),
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(CleanOutFolder(dir.c_str()));

    for (const char* gone : {"Sweeplux.exe", "notes.key.bak", "README", "trailing.", ".profile",
                             "readonly.txt", "hidden.txt", "system.txt", "Sub\\b.txt",
                             "Sub\\Deeper\\d.txt"})
        EXPECT_FALSE(exists(dir + "\\" + gone)) << gone;
    for (const char* kept : {"LICENSE.Key", "Swxplugs.dat", "x.CiA", "y.cpi", "Sub\\c.DAT",
                             ".svn\\e.txt", ".svn\\Inner\\f.txt", "Link", "filelink.txt"})
        EXPECT_TRUE(exists(dir + "\\" + kept)) << kept;
    EXPECT_TRUE(fs::is_directory(machine.host(dir + "\\Sub\\Deeper"))) << "folders stay, emptied";
    EXPECT_TRUE(exists("C:\\Elsewhere\\outside.txt"));
    EXPECT_TRUE(exists("C:\\Elsewhere\\Nested\\deep.txt"));
}

TEST_F(CleanOutFolderTest, PassesOverNamesWhosePathWouldNotFit) {
    // C:\P\ is 5 characters; the longest path that fits has 259.
    const std::string dir = "C:\\P";
    const std::string fits = dir + "\\" + std::string(254 - 4, 'f') + ".txt";      // 259
    const std::string too_long = dir + "\\" + std::string(255 - 4, 'g') + ".txt";  // 260
    const std::string folder = dir + "\\" + std::string(200, 'd');
    const std::string below = folder + "\\" + std::string(100, 'e') + ".txt";  // 306
    ASSERT_EQ(fits.size(), 259u);
    ASSERT_EQ(too_long.size(), 260u);
    file(fits);
    file(too_long);
    file(below);
    file(folder + "\\short.txt");

    EXPECT_TRUE(CleanOutFolder(dir.c_str()));
    EXPECT_FALSE(exists(fits));
    EXPECT_TRUE(exists(too_long));
    EXPECT_TRUE(exists(below));
    EXPECT_FALSE(exists(folder + "\\short.txt"));
}

TEST_F(CleanOutFolderTest, AnswersFalseForAFolderThatCannotBeListed) {
    EXPECT_FALSE(CleanOutFolder("C:\\Missing"));
    EXPECT_FALSE(CleanOutFolder(("C:\\" + std::string(260, 'n')).c_str()));
}

TEST(ShouldCleanOutFolder, OnlyTheRecordedFolderAndNeverASystemFolderOrALink) {
    ScratchMachine machine("[machine]\nwindows = D:\\Sys\\Win\\\n[drives]\nC = fixed\nD = fixed\n");
    std::strcpy(InstallState.ProgramsDir, "C:\\Documents And Settings\\Owner\\Start Menu\\Programs");
    fs::create_directories(machine.host("C:\\Data"));
    fs::create_directories(machine.host("C:\\Real\\Sweeplux"));
    fs::create_directories(machine.host("C:\\Link"));
    fs::create_directory_symlink(machine.host("C:\\Data"), machine.host("C:\\Link\\Sweeplux"));
    fs::create_directory_symlink(machine.host("C:\\Real"), machine.host("C:\\LinkedApps"));
    const std::string profile = "C:\\Documents and Settings\\Owner";
    for (const char* folder : {"My Documents", "Desktop", "Application Data"})
        fs::create_directories(machine.host(profile + "\\" + folder));
    struct Case {
        const char* what;
        const char* recorded;
        const char* folder;
        bool cleaned;
    };
    const Case cases[] = {
        {"the recorded folder", "C:\\Apps\\Sweeplux", "C:\\Apps\\Sweeplux", true},
        {"recorded in other letters, with a backslash", "c:\\apps\\sweeplux\\", "C:\\APPS\\SWEEPLUX", true},
        {"letters beyond ASCII in other case", "C:\\\xC4pps\\Sweeplux", "C:\\\xE4pps\\Sweeplux", true},
        {"recorded with dots", "C:\\Apps\\Old\\..\\Sweeplux", "C:\\Apps\\Sweeplux", true},
        {"chosen with a doubled backslash", "C:\\Apps\\Sweeplux", "C:\\Apps\\\\Sweeplux", true},
        {"below the Windows folder", "D:\\Sys\\Win\\Sweeplux", "D:\\Sys\\Win\\Sweeplux", true},
        {"below the Programs folder", "C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Sweeplux",
         "C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Sweeplux", true},
        {"reached without a link", "C:\\Real\\Sweeplux", "C:\\Real\\Sweeplux", true},
        {"nothing recorded", "", "C:\\Apps\\Sweeplux", false},
        {"another folder recorded", "C:\\Apps\\Sweeplux", "C:\\Work\\Sweeplux", false},
        {"below the recorded folder", "C:\\Apps", "C:\\Apps\\Sweeplux", false},
        {"above the recorded folder", "C:\\Apps\\Sweeplux", "C:\\Apps", false},
        {"the recorded name's beginning", "C:\\Apps\\Sweep", "C:\\Apps\\Sweeplux", false},
        {"a drive root", "C:\\", "C:\\", false},
        {"a drive root by dots", "C:\\Sweeplux\\..", "C:\\Sweeplux\\..", false},
        {"the Windows folder", "D:\\Sys\\Win", "d:\\sys\\win\\", false},
        {"the system folder", "D:\\Sys\\Win\\SYSTEM32", "D:\\Sys\\Win\\System32", false},
        {"above the Windows folder", "D:\\Sys", "D:\\Sys", false},
        {"the Programs folder", "C:\\Documents and Settings\\Owner\\Start Menu\\Programs",
         "C:\\Documents and Settings\\Owner\\Start Menu\\Programs", false},
        {"above the Programs folder", "C:\\Documents and Settings\\Owner", "C:\\Documents and Settings\\Owner",
         false},
        {"a link", "C:\\Link\\Sweeplux", "C:\\Link\\Sweeplux", false},
        {"below a link", "C:\\LinkedApps\\Sweeplux", "C:\\LinkedApps\\Sweeplux", false},
        {"a network path", "\\\\server\\share\\Sweeplux", "\\\\server\\share\\Sweeplux", false},
        // The shell's folders, of the user's and the programs' own.
        {"Program Files", "C:\\Program Files", "C:\\PROGRAM FILES\\", false},
        {"below Program Files", "C:\\Program Files\\Sweeplux", "C:\\Program Files\\Sweeplux", true},
        {"My Documents", "C:\\Documents and Settings\\Owner\\My Documents",
         "C:\\Documents and Settings\\Owner\\My Documents", false},
        {"below My Documents", "C:\\Documents and Settings\\Owner\\My Documents\\Sweeplux",
         "C:\\Documents and Settings\\Owner\\My Documents\\Sweeplux", true},
        {"the Desktop", "C:\\Documents and Settings\\Owner\\Desktop", "C:\\Documents and Settings\\Owner\\Desktop",
         false},
        {"Application Data", "C:\\Documents and Settings\\Owner\\Application Data",
         "C:\\Documents and Settings\\Owner\\Application Data", false},
        {"the Start Menu", "C:\\Documents and Settings\\Owner\\Start Menu",
         "C:\\Documents and Settings\\Owner\\Start Menu", false},
        {"the Startup group", "C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Startup",
         "C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Startup", false},
    };
    for (const Case& c : cases) {
        std::strcpy(InstallState.PreviousProgramDir, c.recorded);
        EXPECT_EQ(ShouldCleanOutFolder(c.folder) != FALSE, c.cleaned) << c.what;
        // A folder the earlier installation found holding the user's files is never emptied.
        InstallState.PreviousDirBelongsToUser = TRUE;
        EXPECT_FALSE(ShouldCleanOutFolder(c.folder)) << c.what << ", the user's";
        InstallState.PreviousDirBelongsToUser = FALSE;
    }
    InstallState.PreviousProgramDir[0] = '\0';
}

}  // namespace
