// The screen the simulated desktop is shown on. The session picks the back end (a real
// window, or none); until it does, the screen is kept in memory only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "gdi/surface.h"
#include "win/base.h"

namespace winsim::gdi {

// One top-level window's picture, placed on the screen; layers are given bottom first.
struct Layer {
    const gdi::Surface* surface;
    int x;
    int y;
};

// Input from the host's mouse and keyboard, in screen coordinates and virtual-key codes.
struct InputEvent {
    enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Char, Quit };
    Kind kind = Kind::MouseMove;
    int x = 0;
    int y = 0;
    int button = 0;          // 0 left, 1 right
    unsigned key = 0;        // virtual-key code for KeyDown and KeyUp
    unsigned char ch = 0;    // Windows-1252 character for Char
    int wheel = 0;           // Wheel: the turn in WHEEL_DELTA units a notch, positive away from the user
    bool shift = false;
};

class Display {
public:
    virtual ~Display() = default;

    int width() const { return screen_.width(); }
    int height() const { return screen_.height(); }
    const gdi::Surface& screen() const { return screen_; }

    // Lays the layers on the screen (background first) and shows the result; a real display
    // shows at most one frame every 16 ms and keeps the newest picture for the next frame.
    virtual void present(std::span<const Layer> layers);

    // Host input waiting to be taken; the headless display never has any.
    virtual bool poll_input(InputEvent& event) = 0;

    // The name the screen goes by on the host: the caption of the active top-level window
    // (Windows-1252), as a taskbar names a program after it.
    const std::string& title() const { return title_; }
    void set_title(const std::string& caption);

    // The description of the windows a person deals with, for tools on the host (the user
    // layer writes it; see user/window_list.h); a real display publishes it on its window.
    const std::string& window_list() const { return window_list_; }
    void set_window_list(const std::string& list);

    // Whether the screen is put away on the host: when every window on it is minimised, as
    // the installer's is while Notepad shows the read-me, the host window is minimised too,
    // and it is restored and brought to the front, with the keyboard, when one comes back.
    bool iconic() const { return iconic_; }
    void set_iconic(bool iconic);

protected:
    explicit Display(int width, int height);
    // Shows a new title on the host; the headless display has nowhere to show it.
    virtual void show_title() {}
    virtual void show_iconic() {}
    virtual void show_window_list() {}
    gdi::Surface screen_;
    std::string title_ = "winsim";
    std::string window_list_;
    bool iconic_ = false;
};

// The screen size: WINSIM_SCREEN (WxH), else [machine] screen of the machine's winsim.ini,
// else 1024 x 768. Read once; does not open the display.
SIZE screen_size();

// A program that shows one window of its own (Notepad) asks, before the display opens, for a
// screen of that window's size instead of the machine's.
void request_screen_size(SIZE size);

// The display of this process: the one given to use_display, else a headless display of
// screen_size() made on first use.
Display& display();

// Makes `chosen` the display of this process, before anything is drawn.
void use_display(std::unique_ptr<Display> chosen);

}  // namespace winsim::gdi
