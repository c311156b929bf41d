#include "platform/program_location.h"

#include <unistd.h>

namespace platform {

std::string this_program() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./tarrowin-build");
}

bool previews_run_here() { return true; }

}  // namespace platform
