// A fault that stops the build: a malformed description or a broken manifest constraint.
#pragma once

#include <stdexcept>
#include <string>

namespace pack {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fault at a line of a file, as every message of the packing names it: "PATH:LINE: MESSAGE".
[[noreturn]] inline void fail_at(const std::string& path, int line, const std::string& message) {
    throw PackError(path + ":" + std::to_string(line) + ": " + message);
}

// A file a product names that is there but no regular file (a named pipe, a device, a
// socket, a folder), refused before it is opened. The packing tells it at the key that names it.
class NotRegularFile : public PackError {
public:
    // `shown_path` as a message quotes it.
    NotRegularFile(const std::string& shown_path, const std::string& kind)
        : PackError(shown_path + " is " + kind + ", not a regular file"), kind_(kind) {}
    const std::string& kind() const { return kind_; }

private:
    std::string kind_;
};

}  // namespace pack
