// A file's bytes, mapped for reading, so that a program of any size is compared without
// being read into memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

class MappedFile {
public:
    // Empty when the file cannot be mapped: missing, no regular file, or empty.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace platform
