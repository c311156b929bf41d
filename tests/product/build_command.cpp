#include "build_command.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

fs::path FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(TARROWIN_BINARY_DIR) / "tests" / "products" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::time_t UtcTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return timegm(&time);
}

namespace {

// Runs a shell command with its output in a log of its own (ctest runs tests side by side).
BuildCommand RunLogged(const std::string& command) {
    static int calls = 0;
    const fs::path log = fs::path(TARROWIN_BINARY_DIR) / "tests" / "products" /
                         ("build-command-" + std::to_string(getpid()) + "-" + std::to_string(++calls) + ".log");
    fs::create_directories(log.parent_path());
    BuildCommand result;
    const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    result.output = ReadBytes(log);
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    fs::remove(log);
    return result;
}

const std::string BUILD_PROGRAM = "'" TARROWIN_BINARY_DIR "/bin/tarrowin-build' ";

}  // namespace

BuildCommand RunTarrowinBuild(const std::string& arguments) { return RunLogged(BUILD_PROGRAM + arguments); }

BuildCommand BuildProductFolder(const fs::path& folder) {
    return RunTarrowinBuild("'" + (folder / "product.ini").string() + "' '" + (folder / "out").string() + "'");
}

BuildCommand RunCommandIn(const fs::path& folder, const std::string& line) {
    return RunLogged("cd '" + folder.string() + "' && " + line);
}

BuildCommand RunTarrowinBuildOnTerminal(const std::string& arguments) {
    // `script -e` answers the command's exit code; the command is one argument to it, so the
    // quotes of the arguments are kept by quoting it again.
    std::string command = BUILD_PROGRAM + arguments;
    std::string quoted = "'";
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return RunLogged("script -qec " + quoted + "' /dev/null < /dev/null");
}

std::string TestCertificate() {
    static const std::string certificate = [] {
        // A folder of this process's own: ctest runs the tests of other processes beside it.
        const fs::path folder = FreshFolder("test-certificate-" + std::to_string(getpid()));
        const BuildCommand made = RunLogged(
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj '/CN=Hollowfen Labs Test Signing' "
            "-addext extendedKeyUsage=codeSigning -keyout '" + (folder / "key.pem").string() + "' -out '" +
            (folder / "cert.pem").string() + "'");
        return made.status == 0 ? (folder / "cert.pem").string() : std::string();
    }();
    return certificate;
}

std::string SigningCommand() {
    const fs::path folder = fs::path(TestCertificate()).parent_path();
    return "osslsigncode sign -certs '" + (folder / "cert.pem").string() + "' -key '" + (folder / "key.pem").string() +
           "' -n Lumenwick -in {in} -out {out}";
}
