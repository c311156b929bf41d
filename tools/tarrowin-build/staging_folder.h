// The folder inside OUTDIR where a build makes everything before it moves the programs into
// place: removed unless the build got through (and OUTDIR with it, when the build made
// OUTDIR), also when the build is interrupted. A build holds a lock in its staging folder
// while it runs, so that the next build into OUTDIR knows a staging folder nobody holds as
// the remains of a build that was killed, and removes it.
#pragma once

#include <memory>
#include <string>

#include "platform/staging_lock.h"

namespace build {

class StagingFolder {
public:
    // Creates OUTDIR if need be and the staging folder in it, after removing stale ones.
    // Throws BuildError when it cannot.
    explicit StagingFolder(const std::string& out_dir);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // OUTDIR has received a program: it stays, whatever happens to the build next.
    void keep();

private:
    std::string folder_, out_dir_;
    bool created_out_dir_ = false;
    bool kept_ = false;
    std::unique_ptr<platform::FileLock> lock_;
};

// The name every staging folder's name begins with.
inline const char* const STAGING_PREFIX = ".tarrowin-build-";

// Removes the staging folders in OUTDIR that no running build holds: those whose lock can
// be taken, and those without a lock that are older than a minute (older builds made none;
// a build that has just made its folder takes its lock within that time).
void remove_stale_staging_folders(const std::string& out_dir);

}  // namespace build
