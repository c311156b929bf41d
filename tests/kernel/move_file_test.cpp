// Files left for the system to delete or rename when it next starts.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "scratch_machine.h"

namespace fs = std::filesystem;

namespace {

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
