#include "session/entry.h"

#include <windows.h>

#include "comctl/progress_bar.h"
#include "gdi/display.h"
#include "kernel/fault_switch.h"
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

namespace {

// A person sees the screen: a real display that no script drives.
bool someone_watches() { return dynamic_cast<SdlDisplay*>(&gdi::display()) != nullptr && !ScriptedUser::active(); }

}  // namespace

int run_program() {
    prepare_session();
    if (!registry_ready(someone_watches())) return registry::kUnreadableRegistryExit;
    char command_line[] = "";
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, command_line, SW_SHOWDEFAULT);
    user::painting::present_if_changed();
    if (ScriptedUser* script = ScriptedUser::active()) script->check_finished_at_exit();
    return result;
}

}  // namespace winsim::session

int main() { return winsim::session::run_program(); }
