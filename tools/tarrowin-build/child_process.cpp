#include "child_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "interruption.h"

namespace build {

bool program_exists(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = folders.find(':', start);
        const std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

std::vector<int> run_together(const std::vector<std::vector<std::string>>& commands,
                              const std::vector<std::string>& logs, const std::vector<std::string>& folders) {
    std::vector<pid_t> children;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::vector<char*> argv;
        for (const std::string& arg : commands[i]) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logs[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // After the log is open, which may be named from this process's folder.
        if (!folders[i].empty()) posix_spawn_file_actions_addchdir_np(&actions, folders[i].c_str());
        const pid_t child = start_child(ChildStart{argv[0], argv.data(), &actions});
        posix_spawn_file_actions_destroy(&actions);
        children.push_back(child);
    }
    std::vector<int> statuses;
    for (pid_t child : children) {
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) statuses.push_back(-1);
        else statuses.push_back(WEXITSTATUS(status));
        if (child > 0) forget_child(child);
    }
    return statuses;
}

}  // namespace build
