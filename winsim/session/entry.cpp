#include "session/entry.h"

#include <windows.h>

#include <cstdio>
#include <unistd.h>

#include "comctl/progress_bar.h"
#include "gdi/display.h"
#include "kernel/fault_switch.h"
#include "kernel/module_file.h"
#include "kernel/resources.h"
#include "machine/clock.h"
#include "machine/prefix.h"
#include "registry/registry_service.h"
#include "session/display_choice.h"
#include "session/registry_check.h"
#include "session/script.h"
#include "session/sdl_display.h"
#include "user/controls/control_classes.h"
#include "user/painting.h"

namespace winsim::session {

void prepare_session() {
    machine::prefix();
    kernel::check_fault_switch();
    open_display();
    machine::clock();
    ScriptedUser::active();
    user::register_control_classes();
    // Loading the common controls library registers its classes before the program runs.
    comctl::register_progress_class();
}

std::string own_executable() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    path.resize(length > 0 ? std::size_t(length) : 0);
    return path;
}

std::string beside_own_executable(const std::string& name) {
    const std::string self = own_executable();
    const std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + name;
}

bool take_module_file(const std::string& path) {
    std::string error;
    if (kernel::load_module_file(path, error)) return true;
    std::fprintf(stderr, "winsim: %s\n", error.c_str());
    return false;
}

namespace {

// A person sees the screen: a real display that no script drives.
bool someone_watches() { return dynamic_cast<SdlDisplay*>(&gdi::display()) != nullptr && !ScriptedUser::active(); }

}  // namespace

int run_program(ProgramEntry win_main) {
    if (!kernel::module_resources().items && !take_module_file(own_executable() + ".exe")) return kNoProgramExit;
    prepare_session();
    if (!registry_ready(someone_watches())) return registry::kUnreadableRegistryExit;
    char command_line[] = "";
    int result = win_main(GetModuleHandleA(nullptr), nullptr, command_line, SW_SHOWDEFAULT);
    user::painting::present_if_changed();
    if (ScriptedUser* script = ScriptedUser::active()) script->check_finished_at_exit();
    return result;
}

}  // namespace winsim::session
