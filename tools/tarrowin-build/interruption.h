// A build stopped by Ctrl-C, SIGTERM or SIGHUP leaves nothing behind: the children it runs
// are ended, the folders it is making are removed, and then the process ends by the signal,
// as it would have without this.
#pragma once

#include <string>
#include <sys/types.h>

namespace build {

// Takes the three signals over for the rest of the process. Call it first, before any
// thread or child starts, so that every thread leaves them to the watcher.
void watch_interruptions();

// A folder to remove if the build is interrupted now, and no longer.
void remove_on_interruption(const std::string& folder);
void keep_on_interruption(const std::string& folder);

// Starts a child with posix_spawnp unless the build is being interrupted, and makes it
// known, so that an interruption ends it; answers its process id, or -1. `forget_child`
// once it has been waited for.
struct ChildStart {
    const char* program;
    char* const* argv;
    const void* file_actions;  // posix_spawn_file_actions_t*
};
pid_t start_child(const ChildStart& start);
void forget_child(pid_t child);

}  // namespace build
