#include "kernel/api_path.h"

#include <unistd.h>

#include <system_error>
#include <vector>

#include "machine/code_page.h"
#include "win/kernel.h"

namespace winsim::kernel {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Takes the text up to the next separator off the front of `rest`, with that separator.
std::string_view take_component(std::string_view& rest) {
    std::size_t cut = rest.find_first_of("\\/");
    std::string_view part = rest.substr(0, cut);
    rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    return part;
}

// "\\server\share" of a network path, with `rest` set to what follows it.
std::string network_root(std::string_view path, std::string_view& rest) {
    rest = path.substr(2);
    std::string root = "\\\\" + std::string(take_component(rest));
    std::string_view share = take_component(rest);
    if (!share.empty()) root += "\\" + std::string(share);
    return root;
}

// A component as the file system will name it: the last one loses its trailing full stops
// and spaces, any other a single trailing full stop ("..." is a name and stays).
std::string_view trimmed_component(std::string_view part, bool last) {
    if (last) {
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
    } else if (part.size() >= 2 && part.back() == '.' && part[part.size() - 2] != '.') {
        part.remove_suffix(1);
    }
    return part;
}

}  // namespace

std::string current_folder() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) {
        for (const machine::DriveInfo& d : machine::prefix().drives()) {
            std::filesystem::path inside = here.lexically_relative(d.root);
            if (inside.empty() || *inside.begin() == "..") continue;
            std::string folder = std::string(1, d.letter) + ":";
            for (const std::filesystem::path& part : inside) {
                if (part == ".") continue;
                folder += '\\';
                folder += machine::utf8_to_ansi_lossy(part.string());
            }
            return folder.size() == 2 ? folder + "\\" : folder;
        }
    }
    return "C:\\";
}

std::string absolute_path(std::string_view path) {
    if (path.empty()) return {};
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) return {};
    if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
        if (path.size() >= 3 && is_separator(path[2])) return std::string(path);
        // "X:name": relative to the current folder when it is on that drive.
        std::string here = current_folder();
        std::string base = machine::ansi_upper(static_cast<unsigned char>(here[0])) ==
                                   machine::ansi_upper(static_cast<unsigned char>(path[0]))
                               ? here
                               : std::string(1, path[0]) + ":\\";
        if (!is_separator(base.back())) base += '\\';
        return base + std::string(path.substr(2));
    }
    std::string here = current_folder();
    if (is_separator(path[0])) return here.substr(0, 2) + std::string(path);
    if (!is_separator(here.back())) here += '\\';
    return here + std::string(path);
}

std::string full_path_name(std::string_view path) {
    if (path.empty()) return {};
    std::string absolute;
    std::string root;
    std::string_view rest;
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        root = network_root(path, rest);
    } else {
        absolute = absolute_path(path);
        if (absolute.size() < 3) return {};
        root = absolute.substr(0, 2) + "\\";
        rest = std::string_view(absolute).substr(3);
    }
    bool trailing_separator = !rest.empty() && is_separator(rest.back());

    std::vector<std::string_view> parts;
    while (!rest.empty()) {
        std::string_view part = take_component(rest);
        bool last = rest.empty() && !trailing_separator;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        part = trimmed_component(part, last);
        if (!part.empty()) parts.push_back(part);
    }

    std::string full = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (full.back() != '\\') full += '\\';
        full += parts[i];
    }
    if (trailing_separator && full.back() != '\\') full += '\\';
    return full;
}

std::optional<machine::HostPath> resolve_api_path(const char* path) {
    if (!path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    std::string absolute = absolute_path(path);
    machine::PathProblem problem = machine::PathProblem::None;
    std::optional<machine::HostPath> resolved = machine::prefix().resolve(absolute, &problem);
    if (!resolved) {
        SetLastError(problem == machine::PathProblem::InvalidName ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(resolved->drive->root, ec)) {
        bool has_media = resolved->drive->type != machine::DriveType::Removable &&
                         resolved->drive->type != machine::DriveType::Cdrom;
        SetLastError(has_media ? ERROR_PATH_NOT_FOUND : ERROR_NOT_READY);
        return std::nullopt;
    }
    return resolved;
}

DWORD missing_error(const machine::HostPath& path) {
    return path.parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

}  // namespace winsim::kernel
