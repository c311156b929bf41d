// How the fuzz targets check what a reader promises: a broken promise aborts, which libFuzzer
// reports as a crash and keeps the input of.
#pragma once

#include <cstdlib>
#include <string>

namespace fuzz_support {

inline void require(bool condition) {
    if (!condition) std::abort();
}

// The line a message names when it begins "FILE:LINE:", or -1.
inline long line_named(const std::string& message, const std::string& file) {
    if (message.compare(0, file.size() + 1, file + ":") != 0) return -1;
    const char* number = message.c_str() + file.size() + 1;
    char* end = nullptr;
    const long line = std::strtol(number, &end, 10);
    return end != number && *end == ':' && line >= 0 ? line : -1;
}

// Lines of a text as a line reader counts them: a last line needs no line break.
inline long lines_of(const std::string& text) {
    long lines = 0;
    for (char c : text) lines += c == '\n';
    return text.empty() || text.back() == '\n' ? lines : lines + 1;
}

}  // namespace fuzz_support
