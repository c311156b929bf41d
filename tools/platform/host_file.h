// A product's file on the host, opened only when it is a regular file: a named pipe would
// hold the build forever and a device may act on being opened, so each is refused by its
// type before it is opened. What was opened keeps the size and modification time it had,
// so that a file written while it is read is told, not packed torn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace platform {

// A file's size, its modification time to the nanosecond (a file rewritten at the same size
// within the second still shows), and what tells it from every other file of the system:
// its device and its number there (the volume's serial and the file's index on Windows).
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t identity = 0;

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

    bool is_open() const { return open_; }
    // What the path is when it was refused: "a named pipe (FIFO)", "a symbolic link to a
    // socket"; empty when it was opened or is not there.
    const std::string& refusal() const { return refusal_; }
    std::uint64_t size() const { return stamp_.size; }
    // Whether the file's size or modification time differ now from when it was opened, or
    // its name now leads to another file: it was written while it was read.
    bool changed() const;
    // The next bytes into `room`, read from the start on: how many (0 at the end), or nothing
    // on a read fault.
    std::optional<std::size_t> read(std::span<std::uint8_t> room);

private:
    std::string path_;
    bool open_ = false;
    std::intptr_t handle_ = -1;  // the descriptor, or the Windows handle
    FileStamp stamp_;
    std::string refusal_;
};

// std::fopen of a path in UTF-8, which Windows' fopen would read in another code page.
std::FILE* open_stdio(const std::string& path, const char* mode);

}  // namespace platform
