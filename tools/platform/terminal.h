// The person at the terminal: the progress line and the summary are for them, not for a log.
#pragma once

#include <cstdio>

namespace platform {

// Whether `stream` goes to a terminal (a console on Windows).
bool is_terminal(std::FILE* stream);

// Called once at start: the terminal shows the tools' messages, which are UTF-8 (they quote
// the publisher's texts and paths), as written. On Windows the console is switched to UTF-8
// until the process ends; a Linux terminal is UTF-8 already.
void prepare_console();
// Gives the console back what prepare_console changed; the end of the process does so itself,
// an interruption, which ends it at once, calls this first.
void restore_console();

}  // namespace platform
