#include "machine/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/code_page.h"

namespace fs = std::filesystem;

namespace winsim::machine {

namespace {

// Enough for an installation's folders; past it the least used folder is let go, which
// keeps the process's share of the system's watches small.
constexpr std::size_t kMaxFolders = 64;

// What changes the names of a folder. Writes and attribute changes, which do not, stay quiet.
constexpr std::uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

bool exists_no_follow(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Adds every name of the open folder; false when the listing broke off.
bool read_names(DIR* folder, NameIndex& names) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) return errno == 0;
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.add(name);
    }
}

// One listing of the folder, for when it cannot be watched.
std::optional<std::string> listed_match(const fs::path& folder, std::string_view ansi_name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    NameIndex names;
    read_names(dir, names);
    ::closedir(dir);
    return names.first_match(ansi_name);
}

}  // namespace

FolderNames& FolderNames::instance() {
    static FolderNames names;
    return names;
}

FolderNames::~FolderNames() {
    if (notices_ >= 0) ::close(notices_);
}

std::optional<std::string> FolderNames::find(const fs::path& folder, std::string_view ansi_name) {
    std::string exact = ansi_to_utf8(ansi_name);
    if (exists_no_follow(folder / exact)) return exact;
    std::lock_guard<std::mutex> lock(mutex_);
    if (const NameIndex* names = index_of(folder)) return names->first_match(ansi_name);
    return listed_match(folder, ansi_name);
}

// True when this process has its inotify descriptor. A child made by fork shares its parent's:
// its reads would take the parent's notices, so it lets go of it unread and opens its own.
bool FolderNames::watching() {
    pid_t self = ::getpid();
    if (owner_ != self) {
        if (notices_ >= 0) ::close(notices_);
        notices_ = -1;
        folders_.clear();
        by_watch_.clear();
        owner_ = self;
    }
    if (notices_ < 0) notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return notices_ >= 0;
}

// The index of the folder, brought up to date; null when the folder cannot be watched.
const NameIndex* FolderNames::index_of(const fs::path& folder) {
    if (!watching()) return nullptr;
    // The folder's identity first, the notices after: a folder removed and made again before
    // this stat has its watch's end among the notices taken now, so a new folder that reuses
    // the inode number never meets the old index.
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    take_notices();
    FolderId id{st.st_dev, st.st_ino};
    auto known = folders_.find(id);
    if (known == folders_.end()) return start_watching(folder, id);
    known->second.last_use = ++uses_;
    return &known->second.names;
}

// Watches the folder, then reads it: a change while it is read has its notice applied at the
// next call, and each notice leaves its name as the change left it, so the index converges
// on the folder as it is.
const NameIndex* FolderNames::start_watching(const fs::path& folder, FolderId id) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_dev != id.device || st.st_ino != id.inode) {
        ::close(fd);
        return nullptr;
    }
    if (folders_.size() >= kMaxFolders) {
        auto least = folders_.begin();
        for (auto it = folders_.begin(); it != folders_.end(); ++it)
            if (it->second.last_use < least->second.last_use) least = it;
        forget(least);
    }
    // The watch goes on the folder just opened, not on whatever its path names by now.
    std::string opened = "/proc/self/fd/" + std::to_string(fd);
    int watch = ::inotify_add_watch(notices_, opened.c_str(), kNameChanges);
    DIR* dir = watch >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (watch >= 0) ::inotify_rm_watch(notices_, watch);
        ::close(fd);
        return nullptr;
    }
    Watched watched{watch, ++uses_, {}};
    bool complete = read_names(dir, watched.names);
    ::closedir(dir);
    if (!complete) {
        ::inotify_rm_watch(notices_, watch);
        return nullptr;
    }
    auto [entry, added] = folders_.insert_or_assign(id, std::move(watched));
    by_watch_[watch] = id;
    return &entry->second.names;
}

// Applies every notice waiting: names made or moved in are added, names removed or moved out
// taken away; a watch the kernel ended (its folder removed) takes its index with it.
void FolderNames::take_notices() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t n = ::read(notices_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) {
            // The notices cannot be read, so no index can be trusted: list from now on.
            forget_all();
            ::close(notices_);
            notices_ = -1;
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const inotify_event* notice = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + notice->len);
            if (notice->mask & IN_Q_OVERFLOW) {
                // Notices were lost: every index may be wrong.
                forget_all();
                continue;
            }
            auto watched = by_watch_.find(notice->wd);
            if (watched == by_watch_.end()) continue;
            auto folder = folders_.find(watched->second);
            if (notice->mask & IN_IGNORED) {
                by_watch_.erase(watched);
                folders_.erase(folder);
                continue;
            }
            std::string_view name(notice->name, ::strnlen(notice->name, notice->len));
            if (name.empty()) continue;
            if (notice->mask & (IN_CREATE | IN_MOVED_TO)) folder->second.names.add(name);
            else if (notice->mask & (IN_DELETE | IN_MOVED_FROM)) folder->second.names.remove(name);
        }
    }
}

void FolderNames::forget(std::map<FolderId, Watched>::iterator folder) {
    ::inotify_rm_watch(notices_, folder->second.watch);
    by_watch_.erase(folder->second.watch);
    folders_.erase(folder);
}

void FolderNames::forget_all() {
    while (!folders_.empty()) forget(folders_.begin());
}

}  // namespace winsim::machine
