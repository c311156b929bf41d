// A product's file on the host, opened only when it is a regular file: a named pipe would
// hold the build forever and a device may act on being opened, so each is refused by its
// type before it is opened. What was opened keeps the size and modification time it had,
// so that a file written while it is read is told, not packed torn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace pack {

// A file's size and its modification time to the nanosecond: a file rewritten at the same
// size within the second still shows.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

class HostFile {
public:
    // Opens `path` (links followed) for reading when it is a regular file; else it stays
    // closed, with refusal() saying what it is when it is there but no regular file.
    explicit HostFile(const std::string& path);
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    bool is_open() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // What the path is when it was refused: "a named pipe (FIFO)", "a symbolic link to a
    // socket"; empty when it was opened or is not there.
    const std::string& refusal() const { return refusal_; }
    std::uint64_t size() const { return stamp_.size; }
    // Whether the file's size or modification time differ now from when it was opened, or
    // its name now leads to another file: it was written while it was read.
    bool changed() const;
    // The rest of the file; nothing on a read fault.
    std::optional<std::string> read_all();

private:
    std::string path_;
    int descriptor_ = -1;
    FileStamp stamp_;
    std::string refusal_;
};

// What a file of this mode is, as a refusal names it: "a named pipe (FIFO)", "a socket".
std::string kind_of(mode_t mode);

// The whole of a regular file; nothing for anything else, or when it cannot be read.
std::optional<std::string> read_host_file(const std::string& path);

// The same for a file a product names: throws NotRegularFile for one that is there but no
// regular file, and PackError for one that changed while it was read.
std::optional<std::string> read_product_file(const std::string& path);

}  // namespace pack
