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

bool TreeBuildsWindowsPrograms() {
    return ReadBytes(TARROWIN_BINARY_DIR "/lib/tarrowin-kit.txt").find("[windows-kit]") != std::string::npos;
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

BuildCommand RunTarrowinBuild(const std::string& arguments) {
    return RunCommandIn(".", "'" TARROWIN_BINARY_DIR "/bin/tarrowin-build' " + arguments);
}

BuildCommand RunCommandIn(const fs::path& folder, const std::string& line) {
    // One log for each process and call: ctest runs tests side by side.
    static int calls = 0;
    const fs::path log = fs::path(TARROWIN_BINARY_DIR) / "tests" / "products" /
                         ("build-command-" + std::to_string(getpid()) + "-" + std::to_string(++calls) + ".log");
    fs::create_directories(log.parent_path());
    const std::string command = "cd '" + folder.string() + "' && " + line + " > '" + log.string() + "' 2>&1";
    BuildCommand result;
    const int status = std::system(command.c_str());
    result.output = ReadBytes(log);
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    fs::remove(log);
    return result;
}
