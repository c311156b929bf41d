// A build stopped by Ctrl+C leaves nothing behind: the child it runs is ended, the folders it
// is making are removed, and then the process ends as the interruption would have ended it.
// On Linux that is SIGINT, SIGTERM or SIGHUP, and the process ends by the signal; on Windows
// Ctrl+C, Ctrl+Break and the console's closing, and the process ends with the code of a
// program ended by Ctrl+C (STATUS_CONTROL_C_EXIT).
#pragma once

#include <string>
#include <vector>

namespace platform {

// Takes the interruptions over for the rest of the process. Call it first, before any thread
// or child starts, so that every thread leaves them to the watcher.
void watch_interruptions();

// A folder to remove if the build is interrupted now, and no longer.
void remove_on_interruption(const std::string& folder);
void keep_on_interruption(const std::string& folder);

// Whether an interruption is under way. A thread writing a long file into a folder the
// watcher removes closes it and writes no more: Windows removes no folder with a file open in it.
bool interruption_under_way();

// Once an interruption is under way the watcher ends the process; a thread that would report a
// fault it caused (a folder removed under it) waits here for that instead.
void hold_if_interrupted();

// A program to run, and what it is given. On Linux the arguments reach it one by one. On
// Windows a program splits its own command line, by its own rules: the arguments are joined
// with spaces as they stand, so each must be quoted already as the program reads it.
struct ChildCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// Runs the command with its output (both streams) into the file `log`, and waits for it, unless
// the build is being interrupted; an interruption ends it and all it started. Answers its exit
// status, or -1 when it could not start or was ended by a signal.
int run_child(const ChildCommand& command, const std::string& log);

}  // namespace platform
