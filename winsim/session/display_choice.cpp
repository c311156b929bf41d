#include "session/display_choice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi/display.h"
#include "session/sdl_display.h"

namespace winsim::session {

namespace {

bool wants_sdl() {
    const char* choice = std::getenv("WINSIM_DISPLAY");
    if (choice && *choice) {
        if (std::strcmp(choice, "sdl") == 0) return true;
        if (std::strcmp(choice, "headless") != 0)
            std::fprintf(stderr, "winsim: WINSIM_DISPLAY=%s is neither sdl nor headless; using headless\n", choice);
        return false;
    }
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

void open_display() {
    if (!wants_sdl()) return;
    SIZE size = gdi::screen_size();
    std::string error;
    std::unique_ptr<SdlDisplay> sdl = SdlDisplay::open(size.cx, size.cy, error);
    if (!sdl) {
        std::fprintf(stderr, "winsim: no SDL display (%s); running headless\n", error.c_str());
        return;
    }
    gdi::use_display(std::move(sdl));
}

}  // namespace winsim::session
