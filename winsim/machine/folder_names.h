// Finding a name in a host folder without regard to case, as Windows finds it, at a cost that
// does not grow with the folder. Each folder looked in keeps a NameIndex, read once and then
// kept equal to a fresh listing by the kernel's notices (inotify) of every name made, removed
// or renamed in it, by this process or any other. Notices, unlike the folder's time stamps,
// miss no change however close two come. Where notices cannot be had, the folder is listed at
// every call.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "machine/name_index.h"

namespace winsim::machine {

class FolderNames {
public:
    static FolderNames& instance();
    ~FolderNames();
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    // The host name in `folder` that spells `ansi_name` without regard to case: the exact
    // spelling when present, else the first match in the byte order of host names, so the
    // choice is stable; null when there is none.
    std::optional<std::string> find(const std::filesystem::path& folder, std::string_view ansi_name);

private:
    struct FolderId {
        dev_t device;
        ino_t inode;
        bool operator<(const FolderId& other) const {
            return device != other.device ? device < other.device : inode < other.inode;
        }
    };
    struct Watched {
        int watch;               // the inotify watch descriptor
        std::uint64_t last_use;  // for letting go of the least used folder
        NameIndex names;
    };

    FolderNames() = default;
    bool watching();
    const NameIndex* index_of(const std::filesystem::path& folder);
    const NameIndex* start_watching(const std::filesystem::path& folder, FolderId id);
    void take_notices();
    void forget(std::map<FolderId, Watched>::iterator folder);
    void forget_all();

    std::mutex mutex_;
    int notices_ = -1;   // the inotify descriptor; -1 until needed or when it cannot be had
    pid_t owner_ = 0;    // the process that opened it
    std::uint64_t uses_ = 0;
    std::map<FolderId, Watched> folders_;
    std::map<int, FolderId> by_watch_;
};

}  // namespace winsim::machine
