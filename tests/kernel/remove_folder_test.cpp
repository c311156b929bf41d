// Folders removed only when empty, and links to folders as links.
#include <gtest/gtest.h>

#include <windows.h>

#include "scratch_machine.h"

namespace fs = std::filesystem;

TEST(FolderRemoval, RemovesOnlyAnEmptyFolderAndAFolderLinkAsALink) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    fs::create_directories(c / "Tools" / "Empty");
    fs::create_directories(c / "Tools" / "Full");
    write_host_file(c / "Tools" / "Full" / "notes.txt", "mine");
    write_host_file(c / "Tools" / "file.txt", "x");
    fs::create_directories(c / "Elsewhere");
    write_host_file(c / "Elsewhere" / "kept.txt", "kept");
    fs::create_directory_symlink(c / "Elsewhere", c / "Tools" / "Link");

    struct Case { const char* path; BOOL removed; DWORD error; };
    const Case cases[] = {
        {"C:\\TOOLS\\EMPTY", TRUE, 0},
        {"C:\\Tools\\Full", FALSE, ERROR_DIR_NOT_EMPTY},
        {"C:\\Tools\\file.txt", FALSE, ERROR_DIRECTORY},
        {"C:\\Tools\\Missing", FALSE, ERROR_FILE_NOT_FOUND},
        {"C:\\Missing\\Missing", FALSE, ERROR_PATH_NOT_FOUND},
        {"C:\\", FALSE, ERROR_ACCESS_DENIED},
        {"C:\\Tools\\Link", TRUE, 0},
    };
    for (const Case& k : cases) {
        SetLastError(0);
        EXPECT_EQ(RemoveDirectoryA(k.path), k.removed) << k.path;
        if (!k.removed) {
            EXPECT_EQ(GetLastError(), k.error) << k.path;
        }
    }
    EXPECT_FALSE(fs::exists(c / "Tools" / "Empty"));
    EXPECT_TRUE(fs::exists(c / "Tools" / "Full" / "notes.txt"));
    EXPECT_FALSE(fs::is_symlink(c / "Tools" / "Link"));
    EXPECT_EQ(read_host_file(c / "Elsewhere" / "kept.txt"), "kept") << "the link went, not what it led to";
}
