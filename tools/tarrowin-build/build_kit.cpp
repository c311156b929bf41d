#include "build_kit.h"

#include <filesystem>

#include "build_error.h"
#include "common/host_path.h"
#include "platform/program_location.h"
#include "product_description.h"

namespace build {

namespace {

// lib/tarrowin beside the folder of this program's own executable.
std::string kit_beside_program() {
    const std::filesystem::path program = tools::host_path(platform::this_program());
    return tools::path_text(program.parent_path() / ".." / "lib" / "tarrowin");
}

bool is_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(tools::host_path(path), error);
}

}  // namespace

BuildKit::BuildKit(std::string folder) : folder_(std::move(folder)), previews_(platform::previews_run_here()) {}

// In the separators of the system, as a message names the file.
std::string BuildKit::path(const std::string& name) const {
    return tools::path_text((tools::host_path(folder_) / tools::host_path(name)).make_preferred());
}

std::vector<std::string> BuildKit::files() const {
    std::vector<std::string> all{uninstaller(), script(), uninstaller_script(), banner_font()};
    for (const char* codec : {pack::CODEC_LZHUF, pack::CODEC_LZMA}) {
        all.push_back(installer(codec));
        if (!previews_) continue;
        all.push_back(setup_preview(codec));
        all.push_back(uninstall_preview(codec));
    }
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
