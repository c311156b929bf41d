// WINSIM_FAULT=exit-after-writes:N ends the process as a kill would, right after the Nth
// WriteFile call, with what the writes stored on disk and nothing more.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <windows.h>

#include <filesystem>

#include "kernel/fault_switch.h"
#include "kernel/host_files.h"
#include "scratch_machine.h"

namespace {

// The same file in the test and in the child process that gtest starts afresh for the death
// test, which has a scratch machine of its own: a host file outside any machine.
std::filesystem::path WritesFile() { return std::filesystem::path(testing::TempDir()) / "fault_switch_writes.txt"; }

// Writes "1", "2", ... one WriteFile each; never returns when the fault switch ends the
// process first.
void WriteNumbers(int count) {
    HANDLE file = winsim::kernel::open_host_output(WritesFile());
    for (int i = 1; i <= count; ++i) {
        char digit = char('0' + i);
        DWORD stored;
        WriteFile(file, &digit, 1, &stored, nullptr);
    }
    CloseHandle(file);
}

}  // namespace

// The switch is read once a process, so each case runs in a process started afresh.
TEST(FaultSwitchDeathTest, ExitAfterWritesKillsTheProcessRightAfterTheNthWrite) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        setenv("WINSIM_FAULT", ("exit-after-writes:" + std::to_string(n)).c_str(), 1);
        EXPECT_EXIT(WriteNumbers(5), testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(read_host_file(WritesFile()), std::string("123").substr(0, n));
    }
    unsetenv("WINSIM_FAULT");
    std::filesystem::remove(WritesFile());
}

TEST(FaultSwitchDeathTest, AValueItDoesNotKnowEndsTheProcessWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* value : {"exit-after-write:3", "exit-after-writes:0", "exit-after-writes:", "exit-after-writes:2x"}) {
        SCOPED_TRACE(value);
        setenv("WINSIM_FAULT", value, 1);
        EXPECT_EXIT(winsim::kernel::check_fault_switch(), testing::ExitedWithCode(winsim::kernel::kUnknownFaultExit),
                    "WINSIM_FAULT=.*names no fault; known: exit-after-writes:N");
    }
    unsetenv("WINSIM_FAULT");
}
