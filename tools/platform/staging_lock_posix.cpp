#include "platform/staging_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace platform {

namespace {

std::mutex locks_mutex;
std::set<int> held_locks;

}  // namespace

std::string make_unique_folder(const std::string& parent, const std::string& prefix) {
    std::string pattern = parent + "/" + prefix + "XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

FileLock::FileLock(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    flock(fd, LOCK_EX);
    handle_ = fd;
    std::lock_guard<std::mutex> lock(locks_mutex);
    held_locks.insert(fd);
}

FileLock::~FileLock() {
    std::lock_guard<std::mutex> lock(locks_mutex);
    if (held_locks.erase(static_cast<int>(handle_))) close(static_cast<int>(handle_));
}

LockState lock_state(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return LockState::missing;
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return taken ? LockState::free : LockState::held;
}

void release_file_locks() {
    std::lock_guard<std::mutex> lock(locks_mutex);
    for (int fd : held_locks) close(fd);
    held_locks.clear();
}

bool can_write_into(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

}  // namespace platform
