// GetFullPathNameA: paths made absolute and plain by their text, as Windows documents it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "scratch_machine.h"

namespace fs = std::filesystem;

namespace {

std::string FullPath(const char* path) {
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    if (length == 0 || length >= sizeof buffer) return "(failed)";
    EXPECT_EQ(length, std::strlen(buffer)) << path;
    return buffer;
}

// Runs the test with the process's current folder inside a drive of the machine.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& host) : before_(fs::current_path()) {
        fs::create_directories(host);
        fs::current_path(host);
    }
    ~CurrentFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

}  // namespace

TEST(FullPathName, ResolvesDotsDoubledSeparatorsAndTrailingDotsByTextAlone) {
    ScratchMachine machine;
    struct Case {
        const char* path;
        const char* full;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\Sweeplux\\..", "C:\\WINDOWS"},
        {"C:\\Sweeplux\\..", "C:\\"},
        {"C:\\Tools\\..\\..\\Evil", "C:\\Evil"},
        {"C:\\..\\..", "C:\\"},
        {"C:\\a\\.\\b\\.", "C:\\a\\b"},
        {"C:\\a\\b\\..\\", "C:\\a\\"},
        {"C:\\\\Work\\\\\\Sub", "C:\\Work\\Sub"},
        {"C:/Work/Sub/", "C:\\Work\\Sub\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"d:\\apps\\Sweeplux", "d:\\apps\\Sweeplux"},
        {"Q:\\No\\Such\\Drive\\..\\x", "Q:\\No\\Such\\x"},
        {"C:\\name. . ", "C:\\name"},
        {"C:\\dir.\\x", "C:\\dir\\x"},
        {"C:\\...\\x", "C:\\...\\x"},
        {"C:\\a b\\c|d", "C:\\a b\\c|d"},
        {"\\\\server\\share\\a\\..\\b", "\\\\server\\share\\b"},
        {"\\\\server\\share\\..\\..", "\\\\server\\share"},
    };
    for (const Case& c : cases) EXPECT_EQ(FullPath(c.path), c.full) << c.path;
}

TEST(FullPathName, RelativePathsStartFromTheCurrentFolder) {
    ScratchMachine machine;
    CurrentFolder inside(machine.drive('c') / "Work");
    struct Case {
        const char* path;
        const char* full;
    };
    const Case cases[] = {
        {"x.txt", "C:\\Work\\x.txt"},
        {"..\\x.txt", "C:\\x.txt"},
        {".", "C:\\Work"},
        {"\\Other\\.\\y", "C:\\Other\\y"},
        {"C:z", "C:\\Work\\z"},
        {"D:z", "D:\\z"},
    };
    for (const Case& c : cases) EXPECT_EQ(FullPath(c.path), c.full) << c.path;
}

TEST(FullPathName, AnswersTheSizeNeededWhenTheBufferIsTooSmall) {
    ScratchMachine machine;
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetFullPathNameA("C:\\Apps\\..\\Sweeplux", 11, buffer, nullptr), 12u);
    EXPECT_EQ(buffer[0], 'z') << "left as it was";
    EXPECT_EQ(GetFullPathNameA("C:\\Apps\\..\\Sweeplux", 0, nullptr, nullptr), 12u);
    EXPECT_EQ(GetFullPathNameA("C:\\Apps\\..\\Sweeplux", 12, buffer, nullptr), 11u);
    EXPECT_STREQ(buffer, "C:\\Sweeplux");
}

TEST(FullPathName, PointsAtTheLastComponentUnlessThePathEndsInABackslash) {
    ScratchMachine machine;
    char buffer[MAX_PATH];
    LPSTR part = nullptr;
    ASSERT_EQ(GetFullPathNameA("C:\\Apps\\.\\Tool.exe", sizeof buffer, buffer, &part), 16u);
    EXPECT_STREQ(part, "Tool.exe");
    EXPECT_EQ(part, buffer + 8);
    ASSERT_EQ(GetFullPathNameA("C:\\Apps\\", sizeof buffer, buffer, &part), 8u);
    EXPECT_EQ(part, nullptr);
}

TEST(FullPathName, FailsForAnEmptyOrMissingName) {
    ScratchMachine machine;
    char buffer[MAX_PATH];
    SetLastError(0);
    EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(GetFullPathNameA(nullptr, sizeof buffer, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}
