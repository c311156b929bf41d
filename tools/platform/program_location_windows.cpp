#include "platform/program_location.h"

#include "platform/windows_text.h"

namespace platform {

std::string this_program() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "tarrowin-build.exe";
        if (n < path.size()) {
            path.resize(n);
            return utf8_text(path);
        }
        path.resize(path.size() * 2);
    }
}

bool previews_run_here() { return false; }

}  // namespace platform
