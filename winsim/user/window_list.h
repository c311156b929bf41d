// The windows a person deals with, described for tools on the host: on Windows any program
// may ask the window manager where a window is and what it says (FindWindow, GetWindowRect,
// GetWindowText); a real display publishes this description on its host window.
#pragma once

#include <string>

namespace winsim::user {

// UTF-8 text, a line each: "screen W H"; then the active top-level window,
// "window LEFT TOP RIGHT BOTTOM CLASS<tab>CAPTION"; then each visible window inside it,
// parents first, "control ID STYLE LEFT TOP RIGHT BOTTOM CLASS<tab>TEXT" (STYLE in hex).
// Rectangles are in screen coordinates; in texts a backslash, CR and LF are written as
// \\, \r and \n. Only the screen line when no window is active.
std::string describe_active_window();

}  // namespace winsim::user
