// The publisher's signing command, run through the system's command interpreter (the shell on
// Linux, cmd.exe on Windows) with {in} and {out} standing for the program to sign and the signed
// program to write. A path is never read as the interpreter's text, however the publisher
// quoted {in} and {out}.
#pragma once

#include <string>

#include "platform/interruption.h"

namespace platform {

struct InterpreterCommand {
    ChildCommand command;
    std::string refusal;  // why the paths cannot be given to the interpreter safely; empty when they can
};

InterpreterCommand interpreter_command(const std::string& command, const std::string& in, const std::string& out);

}  // namespace platform
