#include "platform/interruption.h"

#include <csignal>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <set>
#include <spawn.h>
#include <thread>
#include <unistd.h>

#include <fcntl.h>
#include <sys/wait.h>

#include "platform/interruption_state.h"
#include "platform/staging_lock.h"

extern char** environ;

namespace platform {

namespace {

const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

std::set<pid_t> children;

sigset_t watched_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : SIGNALS) sigaddset(&set, s);
    return set;
}

// Whether the child has ended: gone, or a zombie its parent has not yet waited for.
bool child_ended(pid_t child) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(child));
    std::FILE* stat = std::fopen(path, "r");
    if (!stat) return true;
    char state = 0;
    const int read = std::fscanf(stat, "%*d %*s %c", &state);
    std::fclose(stat);
    return read != 1 || state == 'Z' || state == 'X';
}

// Ends the children and waits, briefly, until none of them can write any more; then
// removes the folders; a child's file written meanwhile would keep a folder otherwise.
void clean_up() {
    for (pid_t child : children) kill(child, SIGKILL);
    for (int wait = 0; wait < 200; ++wait) {
        bool all = true;
        for (pid_t child : children) all = all && child_ended(child);
        if (all) break;
        usleep(10000);
    }
    release_file_locks();
    for (const std::string& folder : folders) {
        std::error_code error;
        for (int attempt = 0; attempt < 3 && std::filesystem::exists(folder, error); ++attempt)
            std::filesystem::remove_all(folder, error);
    }
}

// The signal's own default action, now that nothing is left behind: the process ends as
// the signal would have ended it, which the caller sees in its exit status.
[[noreturn]] void end_by(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    kill(getpid(), signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal);
}

void watch() {
    const sigset_t set = watched_signals();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    under_way = true;
    std::lock_guard<std::mutex> lock(watch_mutex);
    interrupted = true;
    clean_up();
    end_by(signal);
}

// Starts a child with posix_spawnp unless the build is being interrupted, and makes it known,
// so that an interruption ends it; answers its process id, or -1.
pid_t start_child(char* const* argv, const posix_spawn_file_actions_t* actions) {
    std::lock_guard<std::mutex> lock(watch_mutex);
    if (interrupted) return -1;
    // The child takes the signals as any program does, not as this one's threads do.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults = watched_signals();
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], actions, &attributes, argv, environ) != 0) child = -1;
    posix_spawnattr_destroy(&attributes);
    if (child > 0) children.insert(child);
    return child;
}

void forget_child(pid_t child) {
    std::lock_guard<std::mutex> lock(watch_mutex);
    children.erase(child);
}

}  // namespace

void watch_interruptions() {
    const sigset_t set = watched_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watch).detach();
}

void wait_for_the_end() {
    for (;;) pause();
}

int run_child(const ChildCommand& command, const std::string& log) {
    std::vector<std::string> words{command.program};
    words.insert(words.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const pid_t child = start_child(argv.data(), &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (child < 0) return -1;
    int status = 0;
    const bool waited = waitpid(child, &status, 0) == child;
    forget_child(child);
    return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
