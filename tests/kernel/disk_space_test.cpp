// GetDiskFreeSpaceExA: a drive with a size in winsim.ini answers from it; any other from the
// host's file system.
#include <gtest/gtest.h>

#include <windows.h>

#include "scratch_machine.h"

TEST(GetDiskFreeSpaceEx, ADriveWithASizeAnswersWhatItsFilesLeaveFree) {
    ScratchMachine machine("[drives]\nC = fixed\nD = fixed, 100K\n");
    write_host_file(machine.drive('d') / "Apps" / "a.bin", std::string(30000, 'a'));
    write_host_file(machine.drive('d') / "b.bin", std::string(2400, 'b'));
    ULARGE_INTEGER available, total, free;
    for (const char* folder : {"D:\\", "d:\\apps", "D:\\Apps\\"}) {
        SCOPED_TRACE(folder);
        available.QuadPart = total.QuadPart = free.QuadPart = 1;
        ASSERT_TRUE(GetDiskFreeSpaceExA(folder, &available, &total, &free));
        EXPECT_EQ(total.QuadPart, 102400u);
        EXPECT_EQ(free.QuadPart, 102400u - 32400u);
        EXPECT_EQ(available.QuadPart, free.QuadPart);
    }
    // Each answer may be left out.
    EXPECT_TRUE(GetDiskFreeSpaceExA("D:\\", &available, nullptr, nullptr));
    EXPECT_EQ(available.QuadPart, 70000u);

    // A drive without a size has the room of the host's file system.
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\WINDOWS", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
}

TEST(GetDiskFreeSpaceEx, FailsForWhatIsNoFolderOfADrive) {
    ScratchMachine machine("[drives]\nC = fixed\nA = removable\n");
    write_host_file(machine.drive('c') / "file.txt", "x");
    struct Case {
        const char* folder;
        DWORD error;
    };
    const Case cases[] = {
        {"Q:\\", ERROR_PATH_NOT_FOUND},
        {"C:\\Missing\\", ERROR_PATH_NOT_FOUND},
        {"C:\\file.txt", ERROR_DIRECTORY},
        {"A:\\", ERROR_NOT_READY},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.folder);
        ULARGE_INTEGER available;
        SetLastError(0);
        EXPECT_FALSE(GetDiskFreeSpaceExA(k.folder, &available, nullptr, nullptr));
        EXPECT_EQ(GetLastError(), k.error);
    }
}
