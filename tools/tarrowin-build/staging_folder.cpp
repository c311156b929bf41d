#include "staging_folder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "build_error.h"
#include "interruption.h"

namespace fs = std::filesystem;

namespace build {

namespace {

const char* const LOCK_FILE = "build.lock";
const auto LOCKLESS_GRACE = std::chrono::minutes(1);

// Whether a build that is still running holds the staging folder.
bool held(const fs::path& folder) {
    const int lock = open((folder / LOCK_FILE).c_str(), O_RDWR | O_CLOEXEC);
    if (lock < 0) {
        std::error_code error;
        const auto written = fs::last_write_time(folder, error);
        return !error && fs::file_time_type::clock::now() - written < LOCKLESS_GRACE;
    }
    const bool taken = flock(lock, LOCK_EX | LOCK_NB) == 0;
    close(lock);
    return !taken;
}

}  // namespace

void remove_stale_staging_folders(const std::string& out_dir) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(out_dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(STAGING_PREFIX, 0) != 0 || !entry.is_directory(error) || entry.is_symlink(error)) continue;
        if (!held(entry.path())) fs::remove_all(entry.path(), error);
    }
}

StagingFolder::StagingFolder(const std::string& out_dir) : out_dir_(out_dir) {
    std::error_code error;
    created_out_dir_ = !fs::exists(out_dir, error);
    if (created_out_dir_) remove_on_interruption(out_dir);
    fs::create_directories(out_dir, error);
    if (error) throw BuildError(out_dir + ": cannot create the output folder: " + error.message());
    remove_stale_staging_folders(out_dir);
    std::string pattern = out_dir + "/" + STAGING_PREFIX + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
        if (created_out_dir_) fs::remove_all(out_dir, error);
        throw BuildError(out_dir + ": cannot create a staging folder in it");
    }
    folder_ = pattern;
    remove_on_interruption(folder_);
    lock_ = open(path(LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ >= 0) flock(lock_, LOCK_EX);
}

StagingFolder::~StagingFolder() {
    std::error_code error;
    fs::remove_all(folder_, error);
    if (lock_ >= 0) close(lock_);
    keep_on_interruption(folder_);
    if (!kept_ && created_out_dir_) fs::remove_all(out_dir_, error);
    keep_on_interruption(out_dir_);
}

void StagingFolder::keep() {
    kept_ = true;
    keep_on_interruption(out_dir_);
}

}  // namespace build
