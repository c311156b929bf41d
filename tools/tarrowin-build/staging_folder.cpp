#include "staging_folder.h"

#include <filesystem>

#include "build_error.h"
#include "common/host_path.h"
#include "platform/interruption.h"
#include "platform/staging_lock.h"

namespace fs = std::filesystem;

namespace build {

namespace {

const char* const LOCK_FILE = "build.lock";
const auto LOCKLESS_GRACE = std::chrono::minutes(1);

// Whether a build that is still running holds the staging folder.
bool held(const fs::path& folder) {
    switch (platform::lock_state(tools::path_text(folder / LOCK_FILE))) {
    case platform::LockState::held: return true;
    case platform::LockState::free: return false;
    case platform::LockState::missing: break;
    }
    std::error_code error;
    const auto written = fs::last_write_time(folder, error);
    return !error && fs::file_time_type::clock::now() - written < LOCKLESS_GRACE;
}

}  // namespace

void remove_stale_staging_folders(const std::string& out_dir) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(tools::host_path(out_dir), error)) {
        const std::string name = tools::path_text(entry.path().filename());
        if (name.rfind(STAGING_PREFIX, 0) != 0 || !entry.is_directory(error) || entry.is_symlink(error)) continue;
        if (!held(entry.path())) fs::remove_all(entry.path(), error);
    }
}

StagingFolder::StagingFolder(const std::string& out_dir) : out_dir_(out_dir) {
    std::error_code error;
    const fs::path out = tools::host_path(out_dir);
    created_out_dir_ = !fs::exists(out, error);
    if (created_out_dir_) platform::remove_on_interruption(out_dir);
    fs::create_directories(out, error);
    if (error) throw BuildError(out_dir + ": cannot create the output folder: " + error.message());
    remove_stale_staging_folders(out_dir);
    folder_ = platform::make_unique_folder(out_dir, STAGING_PREFIX);
    if (folder_.empty()) {
        if (created_out_dir_) fs::remove_all(out, error);
        throw BuildError(out_dir + ": cannot create a staging folder in it");
    }
    platform::remove_on_interruption(folder_);
    lock_ = std::make_unique<platform::FileLock>(path(LOCK_FILE));
}

// The lock goes first: Windows removes no file that is open. While an interruption removes the
// folders this thread stays out of them: on Windows a folder this thread is listing could not go.
StagingFolder::~StagingFolder() {
    platform::hold_if_interrupted();
    std::error_code error;
    lock_.reset();
    fs::remove_all(tools::host_path(folder_), error);
    platform::keep_on_interruption(folder_);
    if (!kept_ && created_out_dir_) fs::remove_all(tools::host_path(out_dir_), error);
    platform::keep_on_interruption(out_dir_);
}

void StagingFolder::keep() {
    kept_ = true;
    platform::keep_on_interruption(out_dir_);
}

}  // namespace build
