#include "file_places.h"

#include <filesystem>

#include "common/host_path.h"
#include "common/quoted_value.h"

namespace fs = std::filesystem;

namespace pack {

namespace {

// The path with its links resolved, or as written made absolute when the host lacks it.
fs::path resolved(const std::string& path) {
    std::error_code error;
    fs::path real = fs::canonical(tools::host_path(path), error);
    if (error) return fs::absolute(tools::host_path(path), error).lexically_normal();
    return real;
}

bool is_link(const std::string& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(tools::host_path(path), error));
}

bool lies_inside(const fs::path& file, const fs::path& folder) {
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

std::string shown(const fs::path& path) { return tools::quoted_path(tools::path_text(path)); }

}  // namespace

void tell_file_place(const std::string& description, int line, const std::string& what, const std::string& folder,
                     const std::string& path, std::vector<std::string>& messages) {
    const std::string at = description + ":" + std::to_string(line) + ": ";
    const fs::path file = resolved(path);
    if (is_link(path))
        messages.push_back(at + "note: " + what + " " + shown(path) + " is a symbolic link; the file it leads to, " +
                           shown(file) + ", is packed");
    const fs::path home = resolved(folder);
    if (!lies_inside(file, home))
        messages.push_back(at + "warning: " + what + " " + shown(path) + " lies outside the description's folder " +
                           shown(home) + ": it resolves to " + shown(file) +
                           "; it is packed, but a product's files belong in its folder");
}

void tell_description_link(const std::string& description, std::vector<std::string>& messages) {
    if (is_link(description))
        messages.push_back(description + ": note: the description is a symbolic link to " + shown(resolved(description)) +
                           "; the paths it gives are taken from the link's folder");
}

}  // namespace pack
