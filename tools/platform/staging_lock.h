// What a build's staging folder needs of the system: a fresh folder no other build has, a lock
// that a running build holds on a file in it (so that the next build into the same OUTDIR tells
// a folder nobody holds as the remains of a killed build), and whether OUTDIR can be written.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A new folder inside `parent`, named `prefix` and six letters; its path, or empty when none
// can be made.
std::string make_unique_folder(const std::string& parent, const std::string& prefix);

// The lock on `path`, a file made for it; held from construction, when the file could be made,
// until the object goes, and never left behind by a process that ends: the system lets go of
// it then, however the process ended.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::intptr_t handle_ = -1;  // the descriptor, or the Windows handle
};

enum class LockState {
    missing,  // no lock file: a build from before there were locks, or one that is just starting
    free,     // no running build holds it
    held,
};
LockState lock_state(const std::string& path);

// Lets go of every lock this process holds, so that its files can go: an interruption calls
// it before it removes the staging folder (Windows removes no file that is open).
void release_file_locks();

// Whether this process may make files in the existing folder `folder`.
bool can_write_into(const std::string& folder);

}  // namespace platform
