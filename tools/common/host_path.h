// Paths as the tools hold them, UTF-8 text, and as std::filesystem takes them. On Windows the
// library reads a char string in another code page than the one the tools' paths are in, so
// every path crosses over as UTF-8 explicitly; on Linux nothing changes.
#pragma once

#include <filesystem>
#include <string>

namespace tools {

inline std::filesystem::path host_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string path_text(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace tools
