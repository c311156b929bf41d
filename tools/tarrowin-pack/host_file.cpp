#include "host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/quoted_value.h"
#include "pack_error.h"

namespace pack {

std::string kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "no regular file";
}

namespace {

// What the name itself is, when it is a link: the link and what it leads to.
std::string kind_at(const std::string& path, mode_t mode) {
    struct stat named {};
    const bool link = lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
    return (link ? "a symbolic link to " : "") + kind_of(mode);
}

FileStamp stamp_of(const struct stat& info) {
    return FileStamp{static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_dev,
                     info.st_ino};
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
    descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor_ < 0) return;
    struct stat opened {};
    const bool known = fstat(descriptor_, &opened) == 0;
    if (!known || !S_ISREG(opened.st_mode)) {
        if (known) refusal_ = kind_at(path, opened.st_mode);
        close(descriptor_);
        descriptor_ = -1;
        return;
    }
    fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
    stamp_ = stamp_of(opened);
}

HostFile::~HostFile() {
    if (descriptor_ >= 0) close(descriptor_);
}

bool HostFile::changed() const {
    struct stat now {}, named {};
    if (fstat(descriptor_, &now) != 0 || stamp_of(now) != stamp_) return true;
    return stat(path_.c_str(), &named) != 0 || stamp_of(named) != stamp_;
}

std::optional<std::string> HostFile::read_all() {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(stamp_.size));
    char piece[1 << 16];
    for (;;) {
        const ssize_t n = ::read(descriptor_, piece, sizeof piece);
        if (n == 0) return bytes;
        if (n > 0) bytes.append(piece, static_cast<std::size_t>(n));
        else if (errno != EINTR) return std::nullopt;
    }
}

std::optional<std::string> read_host_file(const std::string& path) {
    HostFile file(path);
    if (!file.is_open()) return std::nullopt;
    return file.read_all();
}

std::optional<std::string> read_product_file(const std::string& path) {
    HostFile file(path);
    if (!file.refusal().empty()) throw NotRegularFile(tools::quoted_path(path), file.refusal());
    if (!file.is_open()) return std::nullopt;
    std::optional<std::string> bytes = file.read_all();
    if (bytes && file.changed())
        throw PackError(tools::quoted_path(path) + " changed while it was read; build again when it is written");
    return bytes;
}

}  // namespace pack
