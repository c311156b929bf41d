// Make-style dependency files, which Ninja reads to know what a generated file was made from.
#pragma once

#include <string>

namespace tools {

// A path as a dependency file spells it: spaces, '#' and backslashes escaped, '$' doubled.
inline std::string escape_depfile_path(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out.push_back('\\');
        if (c == '$') out.push_back('$');
        out.push_back(c);
    }
    return out;
}

}  // namespace tools
