#include "platform/interruption.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/interruption_state.h"
#include "platform/staging_lock.h"
#include "platform/terminal.h"
#include "platform/windows_text.h"

namespace platform {

namespace {

// The exit code of a console program ended by Ctrl+C (STATUS_CONTROL_C_EXIT).
const UINT ENDED_BY_CTRL_C = 0xC000013A;
// How long the folders are tried again while a file in them is still open: the build's own
// thread closes what it writes within moments, and the system gives a closing console five
// seconds in all.
const int REMOVAL_ATTEMPTS = 80;
const DWORD REMOVAL_PAUSE_MS = 50;

// Every child and whatever it starts in turn: ending the job ends them all.
HANDLE children = nullptr;

// Removes what it can of the folder and everything in it, and answers whether the folder is
// gone. The system's own calls, each tried once: the library's removal can keep trying a file
// that another thread or a dying child still holds open.
bool remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            // A link to a folder goes as a name, never followed.
            const bool folder_itself = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                       !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            if (folder_itself) remove_tree(path);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(path.c_str());
            else DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return RemoveDirectoryW(folder.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
           GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool remove_folder(const std::string& folder) {
    std::wstring path = wide_text(folder);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return remove_tree(path);
}

// Runs on a thread of its own that the system starts for the event; the build's thread goes on
// meanwhile, and a file it has open keeps its folder a moment longer, so the removal is tried
// again until the folder goes.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
    }
    under_way = true;
    std::lock_guard<std::mutex> lock(watch_mutex);
    interrupted = true;
    if (children) {
        TerminateJobObject(children, ENDED_BY_CTRL_C);
        // Until no process of the job is left to write into a folder.
        for (int wait = 0; wait < 200; ++wait) {
            JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
            if (!QueryInformationJobObject(children, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr) ||
                info.ActiveProcesses == 0)
                break;
            Sleep(10);
        }
    }
    release_file_locks();
    for (int attempt = 0; attempt < REMOVAL_ATTEMPTS; ++attempt) {
        bool all = true;
        for (const std::string& folder : folders) all = remove_folder(folder) && all;
        if (all) break;
        Sleep(REMOVAL_PAUSE_MS);
    }
    restore_console();
    ExitProcess(ENDED_BY_CTRL_C);
}

}  // namespace

void watch_interruptions() {
    children = CreateJobObjectW(nullptr, nullptr);
    if (children) {
        // Should this process end in any other way, its children end with it.
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(children, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void wait_for_the_end() {
    for (;;) Sleep(INFINITE);
}

int run_child(const ChildCommand& command, const std::string& log) {
    std::wstring line = L"\"" + wide_text(command.program) + L"\"";
    for (const std::string& argument : command.arguments) line += L" " + wide_text(argument);
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE output = CreateFileW(wide_text(log).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) return -1;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = output;
    start.hStdError = output;
    PROCESS_INFORMATION process{};
    {
        std::lock_guard<std::mutex> lock(watch_mutex);
        // Suspended until it is in the job, so that nothing it starts escapes an interruption.
        if (interrupted || !CreateProcessW(wide_text(command.program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                           CREATE_SUSPENDED, nullptr, nullptr, &start, &process)) {
            CloseHandle(output);
            return -1;
        }
        if (children) AssignProcessToJobObject(children, process.hProcess);
        ResumeThread(process.hThread);
    }
    CloseHandle(process.hThread);
    CloseHandle(output);
    DWORD status = 0;
    const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return ended ? static_cast<int>(status) : -1;
}

}  // namespace platform
