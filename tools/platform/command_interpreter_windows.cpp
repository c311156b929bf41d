#include "platform/command_interpreter.h"

#include <filesystem>

#include "common/host_path.h"
#include "platform/windows_text.h"

namespace platform {

namespace {

// cmd.exe runs `cmd /d /v:off /s /c "LINE"` as LINE stands between the outer quotes (/s), runs
// no AutoRun command from the registry first (/d) and leaves '!' alone (/v:off).
const char* const INTERPRETER_OPTIONS[] = {"/d", "/v:off", "/s", "/c"};

// The path as a signing program is best given it: whole, from the drive on, in backslashes.
std::string full_path(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(tools::host_path(path), error);
    if (error) full = tools::host_path(path);
    return tools::path_text(full.make_preferred());
}

// Why cmd.exe would read the path as other than its letters even between double quotes, which
// keep & | < > ^ ( ) and spaces as they are: it expands %NAME% wherever it stands, and a quote
// would end the quoting. Empty when it reads it as it is.
std::string unsafe_for_interpreter(const std::string& path) {
    for (char c : path) {
        if (c == '%') return "holds '%', which the command interpreter expands even between quotes";
        if (c == '"') return "holds a double quote, which would end the quotes around it";
        if (static_cast<unsigned char>(c) < 0x20) return "holds a control character";
    }
    return {};
}

// The command with {in} and {out} replaced by the paths, each between double quotes unless
// the publisher put it between quotes already. Outside quotes '^' makes the next character
// plain, a quote among them.
std::string with_paths(const std::string& command, const std::string& in, const std::string& out) {
    std::string line;
    bool quoted = false;
    for (std::size_t at = 0; at < command.size();) {
        const bool is_in = command.compare(at, 4, "{in}") == 0, is_out = command.compare(at, 5, "{out}") == 0;
        if (is_in || is_out) {
            const std::string& path = is_in ? in : out;
            line += quoted ? path : "\"" + path + "\"";
            at += is_in ? 4 : 5;
            continue;
        }
        const char c = command[at];
        if (c == '^' && !quoted && at + 1 < command.size()) {
            line += command.substr(at, 2);
            at += 2;
            continue;
        }
        if (c == '"') quoted = !quoted;
        line += c;
        ++at;
    }
    return line;
}

std::string interpreter() {
    std::wstring folder(MAX_PATH, L'\0');
    const UINT n = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    folder.resize(n < folder.size() ? n : 0);
    return (folder.empty() ? std::string("C:\\Windows\\System32") : utf8_text(folder)) + "\\cmd.exe";
}

}  // namespace

InterpreterCommand interpreter_command(const std::string& command, const std::string& in, const std::string& out) {
    InterpreterCommand result;
    const std::string in_path = full_path(in), out_path = full_path(out);
    for (const std::string* path : {&in_path, &out_path}) {
        const std::string why = unsafe_for_interpreter(*path);
        if (!why.empty()) {
            result.refusal = "the path '" + *path + "' " + why + "; build into a folder whose path has none";
            return result;
        }
    }
    result.command.program = interpreter();
    for (const char* option : INTERPRETER_OPTIONS) result.command.arguments.push_back(option);
    result.command.arguments.push_back("\"" + with_paths(command, in_path, out_path) + "\"");
    return result;
}

}  // namespace platform
