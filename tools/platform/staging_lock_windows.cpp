#include "platform/staging_lock.h"

#include <mutex>
#include <random>
#include <set>

#include "platform/windows_text.h"

namespace platform {

namespace {

std::mutex locks_mutex;
std::set<HANDLE> held_locks;

// Six letters and digits, as mkdtemp makes them.
std::string six_letters(std::mt19937& random) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 6; ++i) out.push_back(letters[random() % (sizeof letters - 1)]);
    return out;
}

}  // namespace

std::string make_unique_folder(const std::string& parent, const std::string& prefix) {
    std::mt19937 random(GetCurrentProcessId() ^ GetTickCount() ^ static_cast<unsigned>(std::random_device{}()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = parent + "/" + prefix + six_letters(random);
        if (CreateDirectoryW(wide_text(path).c_str(), nullptr)) return path;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

// Shared with no one: the lock is the open file itself, which no other process can open while
// this one has it, and the system closes it when the process ends.
FileLock::FileLock(const std::string& path) {
    const HANDLE file = CreateFileW(wide_text(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    std::lock_guard<std::mutex> lock(locks_mutex);
    held_locks.insert(file);
}

FileLock::~FileLock() {
    std::lock_guard<std::mutex> lock(locks_mutex);
    const HANDLE file = reinterpret_cast<HANDLE>(handle_);
    if (held_locks.erase(file)) CloseHandle(file);
}

LockState lock_state(const std::string& path) {
    const HANDLE file =
        CreateFileW(wide_text(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return LockState::free;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? LockState::held : LockState::missing;
}

void release_file_locks() {
    std::lock_guard<std::mutex> lock(locks_mutex);
    for (HANDLE file : held_locks) CloseHandle(file);
    held_locks.clear();
}

// A folder's attributes say nothing of who may write in it: a file is made there, and goes
// again as its handle closes.
bool can_write_into(const std::string& folder) {
    const std::string probe = folder + "/.tarrowin-build-probe-" + std::to_string(GetCurrentProcessId());
    const HANDLE file = CreateFileW(wide_text(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    return GetLastError() == ERROR_FILE_EXISTS;
}

}  // namespace platform
