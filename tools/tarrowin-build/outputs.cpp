#include "outputs.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "build_error.h"
#include "common/host_path.h"
#include "platform/staging_lock.h"
#include "preview/preview_mark.h"

namespace fs = std::filesystem;

namespace build {

namespace {

// Whether the file holds the uninstaller preview's mark.
bool written_by_this_tool(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return false;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.find(UNINSTALL_PREVIEW_MARK) != std::string::npos;
}

// Moves the programs already in place back out, and the earlier ones back in.
void put_back(const std::vector<std::pair<fs::path, fs::path>>& moved, const std::vector<std::pair<fs::path, fs::path>>& saved) {
    std::error_code error;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::remove(it->second, error);
    for (const auto& [earlier, kept] : saved) fs::rename(kept, earlier, error);
}

}  // namespace

void check_replaceable(const std::string& out_dir, const std::vector<std::string>& names) {
    std::error_code error;
    const fs::path out = tools::host_path(out_dir);
    if (fs::exists(out, error) && !fs::is_directory(out, error))
        throw BuildError(out_dir + ": the output folder is a file");
    for (const std::string& name : names) {
        const fs::path target = out / name;
        const fs::file_status status = fs::symlink_status(target, error);
        if (fs::is_directory(status))
            throw BuildError(tools::path_text(target) + ": a folder stands where the build writes a program; move it away");
    }
    if (fs::exists(out, error) && !platform::can_write_into(out_dir))
        throw BuildError(out_dir + ": cannot write into the output folder");
}

void move_into_place(StagingFolder& staging, const std::string& out_dir, const std::vector<std::string>& made,
                     const std::vector<std::string>& retired) {
    std::vector<std::pair<fs::path, fs::path>> saved, moved;  // (in OUTDIR, in the staging folder)
    std::error_code error;
    // The earlier programs go into the staging folder first: a failure can then restore them,
    // and a success removes them with the folder.
    const fs::path out = tools::host_path(out_dir);
    std::vector<std::string> replaced = made;
    for (const std::string& name : retired)
        if (written_by_this_tool(out / name)) replaced.push_back(name);
    for (const std::string& name : replaced) {
        const fs::path earlier = out / name;
        if (!fs::exists(fs::symlink_status(earlier, error))) continue;
        const fs::path kept = tools::host_path(staging.path("earlier-" + name));
        fs::rename(earlier, kept, error);
        if (error) {
            put_back(moved, saved);
            throw BuildError(tools::path_text(earlier) + ": cannot replace it: " + error.message());
        }
        saved.push_back({earlier, kept});
    }
    for (const std::string& name : made) {
        const fs::path target = out / name, made_file = tools::host_path(staging.path(name));
        fs::rename(made_file, target, error);
        if (error) {
            put_back(moved, saved);
            throw BuildError(tools::path_text(target) + ": cannot move the program into place: " + error.message());
        }
        moved.push_back({made_file, target});
    }
    staging.keep();
}

}  // namespace build
