#include "host_file.h"

#include <cstdint>

#include "common/quoted_value.h"
#include "pack_error.h"

namespace pack {

std::string kind_of(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::fifo: return "a named pipe (FIFO)";
    case std::filesystem::file_type::character: return "a character device";
    case std::filesystem::file_type::block: return "a block device";
    case std::filesystem::file_type::socket: return "a socket";
    case std::filesystem::file_type::directory: return "a folder";
    default: return "no regular file";
    }
}

namespace {

// The rest of the file; nothing on a read fault.
std::optional<std::string> read_all(platform::HostFile& file) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file.size()));
    std::uint8_t piece[1 << 16];
    for (;;) {
        const std::optional<std::size_t> n = file.read(piece);
        if (!n) return std::nullopt;
        if (*n == 0) return bytes;
        bytes.append(reinterpret_cast<const char*>(piece), *n);
    }
}

}  // namespace

std::optional<std::string> read_host_file(const std::string& path) {
    platform::HostFile file(path);
    if (!file.is_open()) return std::nullopt;
    return read_all(file);
}

std::optional<std::string> read_product_file(const std::string& path) {
    platform::HostFile file(path);
    if (!file.refusal().empty()) throw NotRegularFile(tools::quoted_path(path), file.refusal());
    if (!file.is_open()) return std::nullopt;
    std::optional<std::string> bytes = read_all(file);
    if (bytes && file.changed())
        throw PackError(tools::quoted_path(path) + " changed while it was read; build again when it is written");
    return bytes;
}

}  // namespace pack
