// The publisher's signature on the programs: their own signing command, run on each program
// before it is shipped (the uninstaller before it is packed, setup.exe at the end).
#pragma once

#include <string>

namespace build {

// Throws BuildError unless the command names both {in} and {out}.
void check_sign_command(const std::string& command);

// Runs COMMAND through the command interpreter for `in` and `out`, its output into `log`
// (platform/command_interpreter.h: on Linux the paths reach the shell as its positional
// parameters, on Windows cmd.exe gets them between double quotes), so that a path is never
// read as the interpreter's text, whether the publisher wrote {in} or "{in}". Throws
// BuildError, with that output, when it fails or leaves no `out`, and naming the path when the
// interpreter could not be given it safely.
void sign_program(const std::string& command, const std::string& in, const std::string& out, const std::string& log);

}  // namespace build
