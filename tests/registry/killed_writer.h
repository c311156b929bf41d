// A writer killed in the middle of its work: forked, it reports through a pipe once it has
// finished a first write (so that the kill always interrupts a rewrite of files it wrote
// itself), then writes on until the test kills it after `delay`.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

// `write` runs in the child: it calls `written()` after its first complete write and never
// returns (it ends the child with _exit on a failure). Answers what went wrong, or "".
template <typename Writer>
std::string KillWriterOnceItHasWritten(Writer write, std::chrono::microseconds delay) {
    int ready[2];
    if (::pipe(ready) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(ready[0]);
        write([&] {
            char written = 1;
            if (::write(ready[1], &written, 1) != 1) ::_exit(6);
            ::close(ready[1]);
        });
        ::_exit(7);
    }
    ::close(ready[1]);
    char written = 0;
    ssize_t got = ::read(ready[0], &written, 1);
    ::close(ready[0]);
    int status = 0;
    if (got != 1) {
        ::waitpid(child, &status, 0);
        return "the writer ended before its first write with status " + std::to_string(status);
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) return "the writer ended early with status " + std::to_string(status);
    return "";
}
