// MoveFileExA: a rename within a drive, replacing an existing file only when asked and
// allowed, failing the way Windows fails; and files left for the system to delete or rename
// when it next starts.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <string>

#include <windows.h>

#include "scratch_machine.h"

namespace fs = std::filesystem;

namespace {

HANDLE open_with_share(const char* path, DWORD share) {
    return CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

const char SESSION_MANAGER[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// A literal's bytes with the zeros inside it, without the one that ends it.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// The PendingFileRenameOperations value as stored, or "" when there is none.
std::string PendingOperations(DWORD* type = nullptr) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SESSION_MANAGER, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    char data[1024];
    DWORD size = sizeof data;
    DWORD found = REG_NONE;
    LSTATUS status = RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &found, (BYTE*)data, &size);
    RegCloseKey(key);
    if (type) *type = found;
    return status == ERROR_SUCCESS ? std::string(data, size) : "";
}

}  // namespace

TEST(MoveFileEx, RenamesAFileAndReplacesAnExistingOneOnlyWhenAsked) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    write_host_file(c / "WINDOWS" / "new.partial", "whole");
    write_host_file(c / "WINDOWS" / "App.exe", "old");

    EXPECT_FALSE(MoveFileExA("C:\\WINDOWS\\new.partial", "C:\\WINDOWS\\App.exe", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(read_host_file(c / "WINDOWS" / "App.exe"), "old");

    ASSERT_TRUE(MoveFileExA("c:\\windows\\NEW.PARTIAL", "C:\\WINDOWS\\app.EXE", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(read_host_file(c / "WINDOWS" / "App.exe"), "whole");
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "new.partial"));

    // Written through: the rename is on the disk when the call returns, and it is the same rename.
    write_host_file(c / "WINDOWS" / "next.partial", "newer");
    ASSERT_TRUE(MoveFileExA("C:\\WINDOWS\\next.partial", "C:\\WINDOWS\\App.exe",
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(read_host_file(c / "WINDOWS" / "App.exe"), "newer");
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "next.partial"));
    write_host_file(c / "WINDOWS" / "next.partial", "newest");
    EXPECT_FALSE(MoveFileExA("C:\\WINDOWS\\next.partial", "C:\\WINDOWS\\App.exe", MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "writing through replaces nothing by itself";
    fs::remove(c / "WINDOWS" / "next.partial");

    // Into another folder of the drive, under the name as spelled.
    ASSERT_TRUE(MoveFileExA("C:\\WINDOWS\\App.exe", "C:\\Moved Here.exe", 0));
    EXPECT_EQ(read_host_file(c / "Moved Here.exe"), "newer");
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "App.exe"));
}

TEST(MoveFileEx, TheMovedFileKeepsItsAttributesAndCreationTime) {
    ScratchMachine machine;
    HANDLE file = CreateFileA("C:\\a.partial", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const FILETIME stamp = {0x12345678, 0x01C5F3A1};
    ASSERT_TRUE(SetFileTime(file, &stamp, &stamp, &stamp));
    CloseHandle(file);
    ASSERT_TRUE(MoveFileExA("C:\\a.partial", "C:\\a.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetFileAttributesA("C:\\a.txt"), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    WIN32_FIND_DATAA found;
    HANDLE listing = FindFirstFileA("C:\\a.txt", &found);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    FindClose(listing);
    EXPECT_EQ(found.ftCreationTime.dwLowDateTime, stamp.dwLowDateTime);
    EXPECT_EQ(found.ftLastWriteTime.dwHighDateTime, stamp.dwHighDateTime);
}

TEST(MoveFileEx, FailsTheWayWindowsDoes) {
    ScratchMachine machine("[drives]\nC = fixed\nD = fixed\nE = cdrom\n");
    const fs::path c = machine.drive('c');
    write_host_file(c / "source.txt", "source");
    write_host_file(c / "readonly.txt", "kept");
    fs::permissions(c / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directories(c / "Folder");
    fs::create_directories(machine.drive('d'));
    fs::create_directories(machine.drive('e'));
    write_host_file(machine.drive('e') / "disc.txt", "on the disc");

    struct Case {
        const char* what;
        const char* from;
        const char* to;
        DWORD flags;
        DWORD error;
    };
    const Case cases[] = {
        {"a missing file", "C:\\absent.txt", "C:\\x.txt", 0, ERROR_FILE_NOT_FOUND},
        {"a missing folder", "C:\\Nowhere\\a.txt", "C:\\x.txt", 0, ERROR_PATH_NOT_FOUND},
        {"into a missing folder", "C:\\source.txt", "C:\\Nowhere\\x.txt", 0, ERROR_PATH_NOT_FOUND},
        {"over a read-only file", "C:\\source.txt", "C:\\readonly.txt", MOVEFILE_REPLACE_EXISTING,
         ERROR_ACCESS_DENIED},
        {"over a folder", "C:\\source.txt", "C:\\Folder", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"to another drive", "C:\\source.txt", "D:\\source.txt", MOVEFILE_REPLACE_EXISTING,
         ERROR_NOT_SAME_DEVICE},
        {"on a CD", "E:\\disc.txt", "E:\\renamed.txt", 0, ERROR_ACCESS_DENIED},
        {"a drive's root", "C:\\", "C:\\x", 0, ERROR_ACCESS_DENIED},
        {"a flag it does not know", "C:\\source.txt", "C:\\x.txt", 0x80, ERROR_INVALID_PARAMETER},
        {"no new name", "C:\\source.txt", nullptr, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetLastError(0);
        EXPECT_FALSE(MoveFileExA(k.from, k.to, k.flags));
        EXPECT_EQ(GetLastError(), k.error);
    }
    EXPECT_EQ(read_host_file(c / "source.txt"), "source");
    EXPECT_EQ(read_host_file(c / "readonly.txt"), "kept");
    EXPECT_EQ(read_host_file(machine.drive('e') / "disc.txt"), "on the disc");
}

TEST(MoveFileEx, AFileInUseMovesOnlyWhenItsOpenSharesDeletion) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    write_host_file(c / "a.txt", "a");
    write_host_file(c / "b.txt", "b");

    HANDLE source = open_with_share("C:\\a.txt", FILE_SHARE_READ);
    EXPECT_FALSE(MoveFileExA("C:\\a.txt", "C:\\c.txt", 0));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    HANDLE target = open_with_share("C:\\b.txt", FILE_SHARE_READ);
    CloseHandle(source);
    EXPECT_FALSE(MoveFileExA("C:\\a.txt", "C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(target);

    source = open_with_share("C:\\a.txt", FILE_SHARE_READ | FILE_SHARE_DELETE);
    EXPECT_TRUE(MoveFileExA("C:\\a.txt", "C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
    CloseHandle(source);
    EXPECT_EQ(read_host_file(c / "b.txt"), "a");
    EXPECT_FALSE(fs::exists(c / "a.txt"));
}

TEST(MoveFileEx, RenamesAFolderWithWhatItHolds) {
    ScratchMachine machine;
    const fs::path c = machine.drive('c');
    write_host_file(c / "Old" / "Sub" / "x.txt", "x");
    ASSERT_TRUE(MoveFileExA("C:\\Old", "C:\\New", 0));
    EXPECT_EQ(read_host_file(c / "New" / "Sub" / "x.txt"), "x");
    fs::create_directories(c / "Taken");
    EXPECT_FALSE(MoveFileExA("C:\\New", "C:\\Taken", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(RemovalAtRestart, DelayedDeletionsAndRenamesQueueInTheSessionManagerInOrder) {
    ScratchMachine machine;
    write_host_file(machine.drive('c') / "WINDOWS" / "Remove.exe", "MZ");
    EXPECT_EQ(PendingOperations(), "");

    ASSERT_TRUE(MoveFileExA("C:\\WINDOWS\\Remove.exe", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    DWORD type = REG_NONE;
    EXPECT_EQ(PendingOperations(&type), Bytes("\\??\\C:\\WINDOWS\\Remove.exe\0\0\0"));
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_TRUE(fs::exists(machine.drive('c') / "WINDOWS" / "Remove.exe")) << "nothing happens before the restart";

    // A relative path is made full; a rename names both; the earlier deletion stays first.
    ASSERT_TRUE(MoveFileExA("C:\\Temp\\..\\old.dll", "C:\\new.dll", MOVEFILE_DELAY_UNTIL_REBOOT));
    EXPECT_EQ(PendingOperations(),
              Bytes("\\??\\C:\\WINDOWS\\Remove.exe\0\0\\??\\C:\\old.dll\0\\??\\C:\\new.dll\0\0"));

    // Moves that are not for the restart, and unsound flags, are refused and change nothing.
    const std::string before = PendingOperations();
    for (DWORD flags : {DWORD(0), DWORD(MOVEFILE_REPLACE_EXISTING),
                        DWORD(MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_COPY_ALLOWED)}) {
        SetLastError(0);
        EXPECT_FALSE(MoveFileExA("C:\\WINDOWS\\Remove.exe", nullptr, flags)) << flags;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << flags;
    }
    EXPECT_FALSE(MoveFileExA("\\\\server\\share\\file", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    EXPECT_EQ(PendingOperations(), before);
}

TEST(RemovalAtRestart, APlainUserMayNotQueueAnything) {
    ScratchMachine machine("[machine]\nadmin = no\n");
    SetLastError(0);
    EXPECT_FALSE(MoveFileExA("C:\\WINDOWS\\Remove.exe", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(PendingOperations(), "");
}
