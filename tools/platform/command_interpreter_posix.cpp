#include "platform/command_interpreter.h"

namespace platform {

namespace {

// The shell's parameters that carry the paths: the command runs as `sh -c COMMAND sh IN OUT`.
const char* const IN_PARAMETER = "\"$1\"";
const char* const OUT_PARAMETER = "\"$2\"";

// The command with {in} and {out} replaced by references to the parameters that carry the
// paths, so that no path is ever shell text, however the publisher quoted it. Each reference
// suits the quotes it stands in: between single quotes, which nothing expands inside, they
// are closed around it; between double quotes it expands as it is, as one word.
std::string with_parameters(const std::string& command) {
    std::string line;
    char quote = 0;  // the quote the scan is inside, if any
    for (std::size_t at = 0; at < command.size();) {
        const bool in = command.compare(at, 4, "{in}") == 0, out = command.compare(at, 5, "{out}") == 0;
        if (in || out) {
            const std::string parameter = in ? IN_PARAMETER : OUT_PARAMETER;
            if (quote == '\'') line += "'" + parameter + "'";
            else if (quote == '"') line += parameter.substr(1, 2);
            else line += parameter;
            at += in ? 4 : 5;
            continue;
        }
        const char c = command[at];
        if (c == '\\' && quote != '\'' && at + 1 < command.size()) {
            // An escaped character quotes nothing: it and the backslash go as they are.
            line += command.substr(at, 2);
            at += 2;
            continue;
        }
        if ((c == '\'' || c == '"') && (quote == 0 || quote == c)) quote = quote ? 0 : c;
        line += c;
        ++at;
    }
    return line;
}

}  // namespace

InterpreterCommand interpreter_command(const std::string& command, const std::string& in, const std::string& out) {
    return {{"/bin/sh", {"-c", with_parameters(command), "sh", in, out}}, {}};
}

}  // namespace platform
