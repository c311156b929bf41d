#include "gdi/display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "gdi/headless_display.h"
#include "gdi/sys_colors.h"
#include "machine/prefix.h"
#include "win/gdi.h"

namespace winsim::gdi {

namespace {

constexpr SIZE kDefaultScreen{1024, 768};
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 8192;

enum class SizeText { Fine, NotASize, OutOfRange };

// "1024x768" (an upper-case X or spaces around it allowed), each side within the range.
SizeText parse_size(const std::string& text, SIZE& size) {
    long long w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), " %18lld %c %18lld %c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return SizeText::NotASize;
    if (w < kSmallestSide || h < kSmallestSide || w > kLargestSide || h > kLargestSide) return SizeText::OutOfRange;
    size = SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
    return SizeText::Fine;
}

std::string why_not(SizeText verdict) {
    if (verdict == SizeText::NotASize) return "is not WIDTHxHEIGHT";
    return "is out of range: width and height from " + std::to_string(kSmallestSide) + " to " +
           std::to_string(kLargestSide);
}

SIZE configured_size() {
    SIZE size = kDefaultScreen;
    if (const char* env = std::getenv("WINSIM_SCREEN"); env && *env) {
        SizeText verdict = parse_size(env, size);
        if (verdict == SizeText::Fine) return size;
        std::fprintf(stderr, "winsim: WINSIM_SCREEN=%s %s; using the machine's screen\n", env, why_not(verdict).c_str());
    }
    const machine::IniFile::Entry* setting = machine::prefix().ini().entry("machine", "screen");
    if (!setting) return kDefaultScreen;
    SizeText verdict = parse_size(setting->value, size);
    if (verdict != SizeText::Fine) {
        std::fprintf(stderr, "winsim: %s:%d: screen = %s %s; using %ldx%ld\n", machine::prefix().ini_file().c_str(),
                     setting->line, setting->value.c_str(), why_not(verdict).c_str(),
                     static_cast<long>(kDefaultScreen.cx), static_cast<long>(kDefaultScreen.cy));
        size = kDefaultScreen;
    }
    return size;
}

}  // namespace

static std::optional<SIZE>& requested_size() {
    static std::optional<SIZE> size;
    return size;
}

SIZE screen_size() {
    if (requested_size()) return *requested_size();
    static const SIZE size = configured_size();
    return size;
}

void request_screen_size(SIZE size) { requested_size() = size; }

Display::Display(int width, int height) : screen_(width, height, gdi::sys_rgb(COLOR_BACKGROUND)) {}

void Display::set_iconic(bool iconic) {
    if (iconic == iconic_) return;
    iconic_ = iconic;
    show_iconic();
}

void Display::set_title(const std::string& caption) {
    // With no window active, or one without a caption, the screen keeps its own name.
    const std::string title = caption.empty() ? "winsim" : caption;
    if (title == title_) return;
    title_ = title;
    show_title();
}

void Display::set_window_list(const std::string& list) {
    if (list == window_list_) return;
    window_list_ = list;
    show_window_list();
}

void Display::present(std::span<const Layer> layers) {
    // Whatever lies under a layer that covers the whole screen never shows.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = layers.size(); i-- > 0 && !covered;) {
        const Layer& l = layers[i];
        covered = l.surface && l.x <= 0 && l.y <= 0 && l.x + l.surface->width() >= screen_.width() &&
                  l.y + l.surface->height() >= screen_.height();
        if (covered) first = i;
    }
    if (!covered) screen_.fill(gdi::sys_rgb(COLOR_BACKGROUND));
    for (const Layer& layer : layers.subspan(first)) {
        if (!layer.surface || layer.surface->empty()) continue;
        const gdi::Surface& s = *layer.surface;
        int x0 = std::max(0, layer.x);
        int y0 = std::max(0, layer.y);
        int x1 = std::min(screen_.width(), layer.x + s.width());
        int y1 = std::min(screen_.height(), layer.y + s.height());
        if (x0 >= x1) continue;
        for (int y = y0; y < y1; ++y)
            std::copy(s.row(y - layer.y) + (x0 - layer.x), s.row(y - layer.y) + (x1 - layer.x), screen_.row(y) + x0);
    }
}

namespace {

std::unique_ptr<Display>& chosen_display() {
    static std::unique_ptr<Display> chosen;
    return chosen;
}

}  // namespace

Display& display() {
    std::unique_ptr<Display>& chosen = chosen_display();
    if (!chosen) {
        SIZE size = screen_size();
        chosen = std::make_unique<HeadlessDisplay>(size.cx, size.cy);
    }
    return *chosen;
}

void use_display(std::unique_ptr<Display> chosen) { chosen_display() = std::move(chosen); }

}  // namespace winsim::gdi
