#include "build_kit.h"

#include <sys/stat.h>
#include <unistd.h>

#include "build_error.h"
#include "product_description.h"

namespace build {

namespace {

// lib/tarrowin beside the folder of this program's own executable.
std::string kit_beside_program() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string program = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./tarrowin-build");
    return program.substr(0, program.find_last_of('/')) + "/../lib/tarrowin";
}

bool is_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> BuildKit::files() const {
    std::vector<std::string> all{uninstaller(), script(), uninstaller_script()};
    for (const char* codec : {pack::CODEC_LZHUF, pack::CODEC_LZMA})
        for (const std::string& file : {installer(codec), setup_preview(codec), uninstall_preview(codec)})
            all.push_back(file);
    return all;
}

BuildKit find_build_kit(const std::string& folder) {
    const BuildKit kit(folder.empty() ? kit_beside_program() : folder);
    for (const std::string& file : kit.files())
        if (!is_file(file))
            throw BuildError("the kit is incomplete: " + file +
                             " is missing; build the tree (make build) or install Tarrowin again");
    return kit;
}

}  // namespace build
