// Which display the session shows the desktop on: a real SDL2 window, or none (headless).
#pragma once

namespace winsim::session {

// Gives the process its display as WINSIM_DISPLAY asks ("sdl" or "headless"; by default
// SDL when the host has a display), falling back to headless when SDL cannot open.
void open_display();

}  // namespace winsim::session
