#include "platform/host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "no regular file";
}

// What the name itself is, when it is a link: the link and what it leads to.
std::string kind_at(const std::string& path, mode_t mode) {
    struct stat named {};
    const bool link = lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
    return (link ? "a symbolic link to " : "") + kind_of(mode);
}

FileStamp stamp_of(const struct stat& info) {
    return FileStamp{static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec,
                     static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

HostFile::HostFile(const std::string& path) : path_(path) {
    struct stat named {};
    if (stat(path.c_str(), &named) != 0) return;
    if (!S_ISREG(named.st_mode)) {
        refusal_ = kind_at(path, named.st_mode);
        return;
    }
    // Not blocking, and never the controlling terminal: the name may have been given to a
    // pipe or a device since it was looked at, which the opened file's own type then tells.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return;
    struct stat opened {};
    const bool known = fstat(descriptor, &opened) == 0;
    if (!known || !S_ISREG(opened.st_mode)) {
        if (known) refusal_ = kind_at(path, opened.st_mode);
        close(descriptor);
        return;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    handle_ = descriptor;
    open_ = true;
    stamp_ = stamp_of(opened);
}

HostFile::~HostFile() {
    if (open_) close(static_cast<int>(handle_));
}

bool HostFile::changed() const {
    struct stat now {}, named {};
    if (fstat(static_cast<int>(handle_), &now) != 0 || stamp_of(now) != stamp_) return true;
    return stat(path_.c_str(), &named) != 0 || stamp_of(named) != stamp_;
}

std::optional<std::size_t> HostFile::read(std::span<std::uint8_t> room) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle_), room.data(), room.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return std::nullopt;
    }
}

std::FILE* open_stdio(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace platform
