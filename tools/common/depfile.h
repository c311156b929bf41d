// Make-style dependency files, which Ninja reads to know what a generated file was made from.
#pragma once

#include <set>
#include <string>
#include <vector>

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

// The dependency file of one target: each input once, in the order first given.
inline std::string depfile_text(const std::string& target, const std::vector<std::string>& inputs) {
    std::string out = escape_depfile_path(target) + ":";
    std::set<std::string> seen;
    for (const std::string& input : inputs)
        if (seen.insert(input).second) out += " \\\n  " + escape_depfile_path(input);
    return out + "\n";
}

}  // namespace tools
