// What the two sides of the interruption share: the folders to remove and whether an
// interruption is under way. Each side watches for interruptions, ends its children and removes
// the folders in its own way.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace platform {

// Held by the watcher from the interruption to the process's end.
extern std::mutex watch_mutex;
extern bool interrupted;  // under watch_mutex
// The same, for the threads that only look, without the lock the watcher holds meanwhile.
extern std::atomic<bool> under_way;
extern std::set<std::string> folders;  // to remove; under watch_mutex

// Waits, with nothing more to do, for the watcher to end the process.
[[noreturn]] void wait_for_the_end();

}  // namespace platform
