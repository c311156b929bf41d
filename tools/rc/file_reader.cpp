#include "file_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/host_path.h"

namespace rc {

std::optional<std::string> read_host_file(const std::string& path) {
    const std::filesystem::path file = tools::host_path(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace rc
