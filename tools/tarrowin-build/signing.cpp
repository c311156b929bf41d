#include "signing.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "build_error.h"
#include "common/host_path.h"
#include "common/quoted_value.h"
#include "platform/command_interpreter.h"
#include "platform/interruption.h"

namespace build {

namespace {

std::string log_text(const std::string& log) {
    std::ifstream in(tools::host_path(log));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void check_sign_command(const std::string& command) {
    if (command.find("{in}") == std::string::npos || command.find("{out}") == std::string::npos)
        throw BuildError("--sign " + tools::quoted_value(command) +
                         ": the command must name the program to sign as {in} and the signed program as {out}");
}

void sign_program(const std::string& command, const std::string& in, const std::string& out, const std::string& log) {
    const std::string name = tools::path_text(tools::host_path(in).filename());
    const platform::InterpreterCommand run = platform::interpreter_command(command, in, out);
    if (!run.refusal.empty())
        throw BuildError("signing " + name + ": " + tools::quoted_value(command) + " cannot be given its paths: " +
                         run.refusal);
    const int status = platform::run_child(run.command, log);
    std::error_code error;
    if (status != 0 || std::filesystem::file_size(tools::host_path(out), error) == 0 || error)
        throw BuildError("signing " + name + " failed (" +
                         (status == 0 ? std::string("it wrote no signed program") : "exit status " + std::to_string(status)) +
                         "): " + tools::quoted_value(command) + " with {in} " + tools::quoted_path(in) +
                         " and {out} " + tools::quoted_path(out) + "\n" + log_text(log));
}

}  // namespace build
