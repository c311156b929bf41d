// Running the compiler and linker as child processes, their output kept in a log.
#pragma once

#include <string>
#include <vector>

namespace build {

// Whether `program` can be run: an executable path, or a name found on PATH.
bool program_exists(const std::string& program);

// Starts every command at once and waits for all; answers each one's exit status (-1
// when it could not start or was killed). Each writes its output into its log file and runs
// in its folder (an empty one: this process's).
std::vector<int> run_together(const std::vector<std::vector<std::string>>& commands,
                              const std::vector<std::string>& logs, const std::vector<std::string>& folders);

}  // namespace build
