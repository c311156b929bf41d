#include "build_kit.h"

#include <fstream>
#include <map>
#include <unistd.h>

#include "build_error.h"
#include "product_description.h"

namespace build {

std::string default_kit_path() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "tarrowin-kit.txt";
    std::string program(self, static_cast<std::size_t>(n));
    const std::string folder = program.substr(0, program.find_last_of('/'));
    return folder + "/../lib/tarrowin-kit.txt";
}

namespace {

using Sections = std::map<std::string, std::vector<std::string>>;

// One value a line under "[section]" headings; a value may hold spaces.
void read_sections(const std::string& path, const std::string& what, Sections& sections) {
    std::ifstream in(path);
    if (!in)
        throw BuildError(path + ": missing tool: " + what + " is not there; build the installer first (make build)");
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') section = line.substr(1, line.size() - 2);
        else sections[section].push_back(line);
    }
}

}  // namespace

BuildKit read_build_kit(const std::string& path) {
    Sections sections;
    read_sections(path, "the build kit", sections);
    // The Windows part, when the tree has it, comes from the Windows build's own file.
    if (!sections["windows-kit"].empty())
        read_sections(sections["windows-kit"].front(), "the Windows part of the build kit", sections);
    BuildKit kit;
    kit.compiler = sections["launcher"];
    for (const std::string& c : sections["compiler"]) kit.compiler.push_back(c);
    kit.compile_flags = sections["compile"];
    kit.link_flags = sections["link"];
    kit.libraries = sections["libraries"];
    kit.uninstaller_libraries = sections["uninstaller-libraries"];
    if (!sections["script"].empty()) kit.script = sections["script"].front();
    if (!sections["uninstaller-script"].empty()) kit.uninstaller_script = sections["uninstaller-script"].front();
    if (!sections["art"].empty()) kit.art_dir = sections["art"].front();
    if (!sections["strip"].empty()) kit.strip = sections["strip"].front();
    kit.windows.compiler = sections["windows-compiler"];
    kit.windows.compile_flags = sections["windows-compile"];
    kit.windows.link_flags = sections["windows-link"];
    kit.windows.libraries = sections["windows-libraries"];
    kit.windows.uninstaller_libraries = sections["windows-uninstaller-libraries"];
    for (const char* codec : {pack::CODEC_LZHUF, pack::CODEC_LZMA}) {
        kit.decoders[codec] = sections[std::string("decoder ") + codec];
        kit.windows.decoders[codec] = sections[std::string("windows-decoder ") + codec];
    }
    if (kit.windows.present() && (kit.windows.libraries.empty() || kit.windows.uninstaller_libraries.empty()))
        throw BuildError(path + ": the build kit's Windows part lacks its libraries");
    if (sections["compiler"].empty() || kit.libraries.empty() || kit.uninstaller_libraries.empty() ||
        kit.script.empty() || kit.uninstaller_script.empty() || kit.art_dir.empty())
        throw BuildError(path + ": the build kit lacks its compiler, libraries, scripts or art; configure again");
    return kit;
}

}  // namespace build
