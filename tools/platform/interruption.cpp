// The folders to remove on an interruption, and the look at whether one is under way, alike on
// both systems.
#include "platform/interruption.h"

#include "platform/interruption_state.h"

namespace platform {

std::mutex watch_mutex;
bool interrupted = false;
std::atomic<bool> under_way{false};
std::set<std::string> folders;

void remove_on_interruption(const std::string& folder) {
    std::lock_guard<std::mutex> lock(watch_mutex);
    folders.insert(folder);
}

void keep_on_interruption(const std::string& folder) {
    std::lock_guard<std::mutex> lock(watch_mutex);
    folders.erase(folder);
}

bool interruption_under_way() { return under_way; }

void hold_if_interrupted() {
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(watch_mutex);
        now = interrupted;
    }
    if (now) wait_for_the_end();
}

}  // namespace platform
