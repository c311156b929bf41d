// The publisher's signature on the programs: their own signing command, run on each program
// before it is shipped (the uninstaller before it is packed, setup.exe at the end).
#pragma once

#include <string>

namespace build {

// Throws BuildError unless the command names both {in} and {out}.
void check_sign_command(const std::string& command);

// Runs COMMAND through the shell for `in` and `out`, its output into `log`. The paths reach
// it as the shell's positional parameters, and each {in} and {out} becomes a reference to
// one, so that a path is never read as shell text, whether the publisher wrote {in}, "{in}"
// or '{in}'. Throws BuildError, with that output, when it fails or leaves no `out`.
void sign_program(const std::string& command, const std::string& in, const std::string& out, const std::string& log);

}  // namespace build
