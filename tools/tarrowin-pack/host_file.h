// The files of a product, read whole: only regular files (platform/host_file.h), and only
// as they were when they were opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host_file.h"

namespace pack {

// What a file of this type is, as a refusal names it: "a named pipe (FIFO)", "a socket".
std::string kind_of(std::filesystem::file_type type);

// The whole of a regular file; nothing for anything else, or when it cannot be read.
std::optional<std::string> read_host_file(const std::string& path);

// The same for a file a product names: throws NotRegularFile for one that is there but no
// regular file, and PackError for one that changed while it was read.
std::optional<std::string> read_product_file(const std::string& path);

}  // namespace pack
