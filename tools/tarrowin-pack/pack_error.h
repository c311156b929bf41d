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

}  // namespace pack
