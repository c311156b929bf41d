#include "signing.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "build_error.h"
#include "child_process.h"

namespace build {

namespace {

// A word the shell takes as it is: in single quotes, each quote of its own spelled '\''.
std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The command with {in} and {out} replaced in one pass, so that a path is never searched.
std::string filled_in(const std::string& command, const std::string& in, const std::string& out) {
    std::string line;
    for (std::size_t at = 0; at < command.size();) {
        if (command.compare(at, 4, "{in}") == 0) {
            line += shell_quoted(in);
            at += 4;
        } else if (command.compare(at, 5, "{out}") == 0) {
            line += shell_quoted(out);
            at += 5;
        } else {
            line += command[at++];
        }
    }
    return line;
}

std::string log_text(const std::string& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void check_sign_command(const std::string& command) {
    if (command.find("{in}") == std::string::npos || command.find("{out}") == std::string::npos)
        throw BuildError("--sign \"" + command +
                         "\": the command must name the program to sign as {in} and the signed program as {out}");
}

void sign_program(const std::string& command, const std::string& in, const std::string& out, const std::string& log) {
    const std::string line = filled_in(command, in, out);
    const int status = run_together({{"/bin/sh", "-c", line}}, {log}, {""}).front();
    std::error_code error;
    if (status != 0 || std::filesystem::file_size(out, error) == 0 || error)
        throw BuildError("signing " + std::filesystem::path(in).filename().string() + " failed (" +
                         (status == 0 ? std::string("it wrote no signed program") : "exit status " + std::to_string(status)) +
                         "): " + line + "\n" + log_text(log));
}

}  // namespace build
