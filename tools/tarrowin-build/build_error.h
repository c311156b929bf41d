// A fault that stops a product's build: the message names the file, the line and the
// rule where it can, and the tool that is missing where one is.
#pragma once

#include <stdexcept>

namespace build {

class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace build
