#include "session/registry_check.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "registry/registry_service.h"

namespace winsim::session {

bool registry_ready(bool show_box) {
    std::string error;
    if (registry::RegistryService::prepare(error)) return true;
    const std::string message = registry::unreadable_registry_message(error);
    std::fprintf(stderr, "winsim: %s\n", message.c_str());
    std::fflush(stderr);
    if (show_box) MessageBoxA(nullptr, message.c_str(), "winsim", MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace winsim::session
