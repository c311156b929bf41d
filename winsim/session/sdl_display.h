// The real screen: a host window of the screen's size that shows the picture at 1:1 and
// turns the host's mouse and keyboard into input events. A screen larger than the host's
// display is shown scaled down to fit it, and the mouse is mapped back to screen points.
// On X11 the host window carries the description of the windows a person deals with (the
// property _WINSIM_WINDOWS, UTF-8; see user/window_list.h), for tools that drive the program.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "gdi/display.h"

struct SDL_Window;

namespace winsim::session {

class SdlDisplay : public gdi::Display {
public:
    // Null with `error` set when SDL cannot open a window (no host display).
    static std::unique_ptr<SdlDisplay> open(int width, int height, std::string& error);
    ~SdlDisplay() override;

    // Composes the picture and shows it, at most one frame every 16 ms; a picture held back
    // is shown by a later present or poll.
    void present(std::span<const gdi::Layer> layers) override;
    // Shows a held-back picture when due, then answers the next host event: mouse moves and
    // buttons, keys (with a Char after Enter, Tab, Backspace and Escape, and for typed text),
    // and Quit when the host window is closed.
    bool poll_input(gdi::InputEvent& event) override;

    SDL_Window* window() const { return window_; }

    // The host window's size for a screen of `width` x `height` on a host display whose
    // usable area is `room`: the screen itself when it fits, else scaled down to fit,
    // keeping its proportions.
    static SIZE window_size_for(int width, int height, SIZE room);

private:
    void show_title() override;
    void show_iconic() override;
    void show_window_list() override;
    SdlDisplay(int width, int height, SDL_Window* window, SIZE shown);
    int screen_x(int window_x) const;
    int screen_y(int window_y) const;
    void show_if_due();
    void show();
    void translate_pending();

    SDL_Window* window_;
    SIZE shown_;   // the host window's size: the screen's, or smaller when scaled down
    bool dirty_ = true;
    std::uint64_t last_frame_ms_ = 0;
    std::deque<gdi::InputEvent> pending_;
};

}  // namespace winsim::session
