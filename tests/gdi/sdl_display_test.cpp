// The real screen under a private X server: what the host window shows, as read back from
// the X server, and the host's mouse, keyboard and close request as input events.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "private_x_server.h"
#include "session/sdl_display.h"

using winsim::gdi::Surface;
using winsim::gdi::InputEvent;
using winsim::gdi::Layer;
using winsim::session::SdlDisplay;

namespace {

Window x_window_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// Every wait of this test polls until its condition holds, for at most this long: a loaded
// machine may take seconds where an idle one takes milliseconds.
constexpr auto kPatience = std::chrono::seconds(30);

// Polls until `done` answers true.
template <typename Condition>
bool poll_until(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Polls until an event of `kind` arrives.
bool wait_for(SdlDisplay& d, InputEvent::Kind kind, InputEvent& found) {
    return poll_until([&] {
        InputEvent e;
        while (d.poll_input(e))
            if (e.kind == kind) {
                found = e;
                return true;
            }
        return false;
    });
}

// Polls until the X server shows `colour` at the window point (x, y); the display's polls
// show a frame held back by the 16 ms pacing.
bool wait_for_pixel(SdlDisplay& d, Display* x, Window window, int px, int py, std::uint32_t colour) {
    return poll_until([&] {
        InputEvent ignored;
        while (d.poll_input(ignored)) {
        }
        XSync(x, False);
        XImage* probe = XGetImage(x, window, px, py, 1, 1, AllPlanes, ZPixmap);
        if (!probe) return false;
        const bool shown = (XGetPixel(probe, 0, 0) & 0xFFFFFF) == colour;
        XDestroyImage(probe);
        return shown;
    });
}

// The host window's UTF-8 title once it reads `wanted`, or what it last read when the patience
// ran out; the display's event pump lets SDL flush the requests it holds.
std::string wait_for_title(SdlDisplay& d, Display* x, Window window, const std::string& wanted) {
    Atom utf8_name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    std::string title;
    poll_until([&] {
        InputEvent ignored;
        while (d.poll_input(ignored)) {
        }
        XSync(x, False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* name = nullptr;
        if (XGetWindowProperty(x, window, utf8_name, 0, 256, False, utf8, &type, &format, &items, &left, &name) ==
                Success &&
            name) {
            title.assign(reinterpret_cast<char*>(name), items);
            XFree(name);
        }
        return title == wanted;
    });
    return title;
}

// One server for the whole program: SDL's video stays bound to the first it opened.
PrivateXServer& shared_server() {
    static PrivateXServer server(640, 480);
    return server;
}

// A picture of `width` x `height` in a dark colour with a light block from (left, top) to
// (right, bottom), presented.
void present_block(SdlDisplay& display, int width, int height, RECT block) {
    Surface picture(width, height, 0x601800);
    for (int y = block.top; y < block.bottom; ++y)
        for (int x = block.left; x < block.right; ++x) picture.set_pixel(x, y, 0xFFA080);
    const Layer layers[] = {{&picture, 0, 0}};
    display.present(layers);
}

// The test needs the X server and xdotool that scripts/install-deps installs.
::testing::AssertionResult x_tools_ready(const PrivateXServer& server) {
    if (!server.ready()) return ::testing::AssertionFailure() << server.error();
    if (!ProgramOnPath("xdotool"))
        return ::testing::AssertionFailure() << "xdotool is not installed (scripts/install-deps installs xdotool)";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SdlDisplay, ShowsTheScreenAtOneToOneAndDeliversHostInput) {
    PrivateXServer& server = shared_server();
    ASSERT_TRUE(x_tools_ready(server));
    setenv("DISPLAY", server.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    auto display = SdlDisplay::open(320, 240, error);
    ASSERT_NE(display, nullptr) << error;
    // Tools that watch the window (and a person's window manager) hold on to this one.
    const Window created = x_window_of(display->window());

    present_block(*display, 320, 240, RECT{200, 100, 260, 140});

    Display* x = XOpenDisplay(server.name().c_str());
    ASSERT_NE(x, nullptr);
    Window window = x_window_of(display->window());
    ASSERT_NE(window, 0u);
    EXPECT_EQ(window, created) << "the first frame replaced the host window";
    ASSERT_TRUE(wait_for_pixel(*display, x, window, 230, 120, 0xFFA080u)) << "the frame never reached the screen";
    XImage* shot = XGetImage(x, window, 0, 0, 320, 240, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    auto at = [&](int px, int py) { return static_cast<std::uint32_t>(XGetPixel(shot, px, py) & 0xFFFFFF); };
    EXPECT_EQ(at(0, 0), 0x601800u);
    EXPECT_EQ(at(199, 120), 0x601800u);
    EXPECT_EQ(at(200, 100), 0xFFA080u);
    EXPECT_EQ(at(259, 139), 0xFFA080u);
    EXPECT_EQ(at(260, 139), 0x601800u);
    XDestroyImage(shot);

    // The host window carries the title given, in UTF-8 for the window manager. SDL sends it
    // on a connection of its own, so it reaches the server when SDL next flushes its requests.
    display->set_title("Caf\xE9 - Notepad");
    EXPECT_EQ(wait_for_title(*display, x, window, "Caf\xC3\xA9 - Notepad"), "Caf\xC3\xA9 - Notepad");

    // A click at a window point arrives as a button press at that point.
    std::string click = "xdotool mousemove --window " + std::to_string(window) + " 37 55 click 1 key Return";
    setenv("DISPLAY", server.name().c_str(), 1);
    ASSERT_EQ(std::system(click.c_str()), 0);
    InputEvent down;
    ASSERT_TRUE(wait_for(*display, InputEvent::Kind::MouseDown, down));
    EXPECT_EQ(down.x, 37);
    EXPECT_EQ(down.y, 55);
    EXPECT_EQ(down.button, 0);
    InputEvent key;
    ASSERT_TRUE(wait_for(*display, InputEvent::Kind::KeyDown, key));
    EXPECT_EQ(key.key, 0x0Du);

    // The wheel turned twice towards the user (button 5) arrives as two notches down.
    std::string roll = "xdotool mousemove --window " + std::to_string(window) + " 90 80 click 5 click 5";
    ASSERT_EQ(std::system(roll.c_str()), 0);
    int turned = 0;
    InputEvent wheel;
    while (turned > -240 && wait_for(*display, InputEvent::Kind::Wheel, wheel)) {
        EXPECT_EQ(wheel.x, 90);
        EXPECT_EQ(wheel.y, 80);
        turned += wheel.wheel;
    }
    EXPECT_EQ(turned, -240);

    // The close request a window manager sends becomes Quit.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &close);
    XFlush(x);
    InputEvent quit;
    EXPECT_TRUE(wait_for(*display, InputEvent::Kind::Quit, quit));
    XCloseDisplay(x);
    display.reset();
}

TEST(SdlDisplay, AWindowSizeFitsTheHostDisplayKeepingTheScreensProportions) {
    struct Case {
        int width, height;
        SIZE room;
        SIZE shown;
    };
    const Case cases[] = {
        {640, 480, {640, 480}, {640, 480}},      // fits exactly
        {320, 240, {640, 480}, {320, 240}},      // smaller: never enlarged
        {1280, 960, {640, 480}, {640, 480}},     // both halved
        {2048, 768, {1024, 768}, {1024, 384}},   // the width limits
        {800, 1200, {1024, 600}, {400, 600}},    // the height limits
        {8192, 64, {640, 480}, {640, 5}},
        {1024, 768, {0, 0}, {1024, 768}},        // no bounds known: as asked
    };
    for (const Case& c : cases) {
        SIZE shown = SdlDisplay::window_size_for(c.width, c.height, c.room);
        EXPECT_EQ(shown.cx, c.shown.cx) << c.width << "x" << c.height;
        EXPECT_EQ(shown.cy, c.shown.cy) << c.width << "x" << c.height;
    }
}

TEST(SdlDisplay, AScreenLargerThanTheHostDisplayIsShownScaledDownWithTheMouseMappedBack) {
    PrivateXServer& server = shared_server();
    ASSERT_TRUE(x_tools_ready(server));
    setenv("DISPLAY", server.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    auto display = SdlDisplay::open(1280, 960, error);   // twice the 640 x 480 of the server
    ASSERT_NE(display, nullptr) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(display->window(), &w, &h);
    EXPECT_LE(w, 640);
    EXPECT_LE(h, 480);
    ASSERT_GT(w, 0);
    EXPECT_NEAR(static_cast<double>(h) / w, 0.75, 0.01);

    present_block(*display, 1280, 960, RECT{640, 400, 880, 560});
    Display* x = XOpenDisplay(server.name().c_str());
    ASSERT_NE(x, nullptr);
    Window window = x_window_of(display->window());
    ASSERT_TRUE(wait_for_pixel(*display, x, window, 760 * w / 1280, 480 * h / 960, 0xFFA080u))
        << "the frame never reached the screen";
    XImage* shot = XGetImage(x, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    // The block's middle, at the window's scale.
    auto at = [&](int sx, int sy) {
        return static_cast<std::uint32_t>(XGetPixel(shot, sx * w / 1280, sy * h / 960) & 0xFFFFFF);
    };
    EXPECT_EQ(at(760, 480), 0xFFA080u);
    EXPECT_EQ(at(300, 300), 0x601800u);
    XDestroyImage(shot);
    XCloseDisplay(x);

    // A click at a window point arrives at the screen point it shows.
    std::string click = "xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(w / 4) + " " +
                        std::to_string(h / 2) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    InputEvent down;
    ASSERT_TRUE(wait_for(*display, InputEvent::Kind::MouseDown, down));
    EXPECT_NEAR(down.x, 320, 2);
    EXPECT_NEAR(down.y, 480, 2);
    display.reset();
}
