// The headless screen: composition of window layers, the configured size and PNG shots.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gdi/display.h"
#include "gdi/headless_display.h"
#include "session/display_choice.h"
#include "session/png_writer.h"

using winsim::gdi::Surface;
using winsim::gdi::HeadlessDisplay;
using winsim::gdi::Layer;

namespace {

// Reads an RGB PNG back as 0x00RRGGBB pixels.
bool read_png(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    width = image.width;
    height = image.height;
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
    return true;
}

}  // namespace

TEST(Display, TheScreenSizeComesFromTheEnvironmentAndPicksTheHeadlessDisplay) {
    // Set before anything in this program asks for the screen.
    setenv("WINSIM_SCREEN", "800x600", 1);
    setenv("WINSIM_DISPLAY", "headless", 1);
    SIZE size = winsim::gdi::screen_size();
    EXPECT_EQ(size.cx, 800);
    EXPECT_EQ(size.cy, 600);
    winsim::session::open_display();
    winsim::gdi::Display& d = winsim::gdi::display();
    EXPECT_EQ(d.width(), 800);
    EXPECT_EQ(d.height(), 600);
    winsim::gdi::InputEvent event;
    EXPECT_FALSE(d.poll_input(event));
}

TEST(Display, PresentLaysLayersBottomFirstOverTheDesktopAndClipsThemToTheScreen) {
    HeadlessDisplay d(100, 80);
    Surface backdrop(100, 80, 0x601800);
    Surface page(40, 30, 0xC0C0C0);
    Surface beyond(40, 40, 0xFF0000);   // hangs over the bottom right corner
    const Layer layers[] = {{&backdrop, 0, 0}, {&page, 10, 20}, {&beyond, 80, 60}};
    d.present(layers);
    EXPECT_EQ(d.screen().pixel(0, 0), 0x601800u);
    EXPECT_EQ(d.screen().pixel(10, 20), 0xC0C0C0u);
    EXPECT_EQ(d.screen().pixel(49, 49), 0xC0C0C0u);
    EXPECT_EQ(d.screen().pixel(50, 50), 0x601800u);
    EXPECT_EQ(d.screen().pixel(99, 79), 0xFF0000u);

    // A window under a full-screen one does not show.
    const Layer hidden[] = {{&page, 10, 20}, {&backdrop, 0, 0}};
    d.present(hidden);
    EXPECT_EQ(d.screen().pixel(10, 20), 0x601800u);

    // With the backdrop gone, the classic desktop colour shows.
    const Layer only_page[] = {{&page, -20, -10}};
    d.present(only_page);
    EXPECT_EQ(d.screen().pixel(0, 0), 0xC0C0C0u);
    EXPECT_EQ(d.screen().pixel(19, 19), 0xC0C0C0u);
    EXPECT_EQ(d.screen().pixel(20, 20), 0x008080u);
}

TEST(Display, APngShotHoldsTheLastPresentedScreen) {
    HeadlessDisplay d(64, 48);
    Surface picture(64, 48, 0x000080);
    for (int x = 0; x < 64; ++x) picture.set_pixel(x, 10, 0xFFD8CF);
    const Layer layers[] = {{&picture, 0, 0}};
    d.present(layers);
    auto path = std::filesystem::temp_directory_path() / ("winsim_shot_" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(winsim::session::write_png(path.string(), d.screen(), error)) << error;
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(read_png(path.string(), w, h, pixels));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(pixels[0], 0x000080u);
    EXPECT_EQ(pixels[10 * 64 + 33], 0xFFD8CFu);
    std::filesystem::remove(path);

    EXPECT_FALSE(winsim::session::write_png("/nonexistent-folder/x.png", d.screen(), error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

namespace {

// In a program of its own (the screen size is read once), with `ini` as winsim.ini and
// `env` as WINSIM_SCREEN: prints the size the screen got and ends.
void read_screen_in_a_fresh_program(const std::string& ini, const char* env) {
    std::filesystem::path machine = std::filesystem::temp_directory_path() /
                                    ("winsim-screen-" + std::to_string(getpid()));
    std::filesystem::create_directories(machine);
    std::FILE* file = std::fopen((machine / "winsim.ini").c_str(), "w");
    std::fputs(ini.c_str(), file);
    std::fclose(file);
    setenv("WINSIM_PREFIX", machine.c_str(), 1);
    setenv("WINSIM_DISPLAY", "headless", 1);
    if (env) setenv("WINSIM_SCREEN", env, 1);
    else unsetenv("WINSIM_SCREEN");
    SIZE size = winsim::gdi::screen_size();
    std::fprintf(stderr, "screen %ldx%ld\n", static_cast<long>(size.cx), static_cast<long>(size.cy));
    std::filesystem::remove_all(machine);
    std::exit(0);
}

}  // namespace

TEST(DisplayDeathTest, AScreenSizeThatCannotBeUsedIsNamedWithItsRangeAndTheDefaultTaken) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* ini;
        const char* env;
        const char* said;
    };
    const Case cases[] = {
        {"[machine]\nscreen = 10x10\n", nullptr,
         "winsim.ini:2: screen = 10x10 is out of range: width and height from 64 to 8192; using 1024x768\n"
         "screen 1024x768"},
        {"[machine]\n\nscreen = 800x9000\n", nullptr,
         "winsim.ini:3: screen = 800x9000 is out of range: width and height from 64 to 8192; using 1024x768"},
        {"[machine]\nscreen = 99999999999999999999x600\n", nullptr,
         "winsim.ini:2: screen = 99999999999999999999x600 is not WIDTHxHEIGHT; using 1024x768"},
        {"[machine]\nscreen = wide\n", nullptr, "winsim.ini:2: screen = wide is not WIDTHxHEIGHT; using 1024x768"},
        {"[machine]\nscreen = 640x480\n", "10x10",
         "WINSIM_SCREEN=10x10 is out of range: width and height from 64 to 8192; using the machine's screen\n"
         "screen 640x480"},
        {"[machine]\nscreen = 640x480\n", "4294967296x600",
         "WINSIM_SCREEN=4294967296x600 is out of range: width and height from 64 to 8192"},
        {"[machine]\nscreen = 640 X 480\n", nullptr, "^screen 640x480"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(read_screen_in_a_fresh_program(c.ini, c.env), ::testing::ExitedWithCode(0), c.said) << c.ini;
}
