// Prints the colour of one pixel of an X window as RRGGBB, so that a shell script can tell
// what a program shows; with --ppm or --png it writes the whole window as a picture
// instead. The window "root" is the whole screen. With --windows it prints what a winsim
// program publishes of its windows (the property _WINSIM_WINDOWS), each rectangle in the
// host window's own pixels. With --count RRGGBB LEFT TOP RIGHT BOTTOM it prints how many
// pixels of the rectangle have exactly that colour; with --commonest LEFT TOP RIGHT BOTTOM,
// the colour most of its pixels have.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

struct Rgb {
    unsigned r, g, b;
};

Rgb rgb_of(const XImage* image, unsigned long pixel) {
    return Rgb{static_cast<unsigned>((pixel & image->red_mask) >> shift_of(image->red_mask)),
               static_cast<unsigned>((pixel & image->green_mask) >> shift_of(image->green_mask)),
               static_cast<unsigned>((pixel & image->blue_mask) >> shift_of(image->blue_mask))};
}

int write_ppm(XImage* image, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++) {
            Rgb c = rgb_of(image, XGetPixel(image, x, y));
            unsigned char bytes[3] = {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                      static_cast<unsigned char>(c.b)};
            std::fwrite(bytes, 1, 3, out);
        }
    return std::fclose(out) == 0 ? 0 : 1;
}

int write_png(XImage* image, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return 1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return 1;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, image->width, image->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(3 * static_cast<std::size_t>(image->width));
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width; x++) {
            Rgb c = rgb_of(image, XGetPixel(image, x, y));
            row[3 * x] = static_cast<png_byte>(c.r);
            row[3 * x + 1] = static_cast<png_byte>(c.g);
            row[3 * x + 2] = static_cast<png_byte>(c.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 ? 0 : 1;
}

// The published description with its rectangles scaled from the simulated screen to the
// host window, which shows the screen smaller when the host display cannot hold it.
int print_windows(Display* display, Window window, const XWindowAttributes& attributes) {
    Atom property = XInternAtom(display, "_WINSIM_WINDOWS", True);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (property == None ||
        XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type, &format, &items,
                           &left, &data) != Success ||
        !data) {
        std::fprintf(stderr, "window_pixel: the window publishes no _WINSIM_WINDOWS\n");
        return 1;
    }
    std::istringstream lines(std::string(reinterpret_cast<char*>(data), items));
    XFree(data);
    int screen_width = attributes.width, screen_height = attributes.height;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "screen") {
            words >> screen_width >> screen_height;
            if (screen_width <= 0 || screen_height <= 0) return 1;
        }
        if (kind != "window" && kind != "control") {
            std::printf("%s\n", line.c_str());
            continue;
        }
        std::string id, style;
        if (kind == "control") words >> id >> style;
        long r[4] = {0, 0, 0, 0};
        words >> r[0] >> r[1] >> r[2] >> r[3];
        std::string rest;
        std::getline(words, rest);
        for (int i = 0; i < 4; i += 2) r[i] = r[i] * attributes.width / screen_width;
        for (int i = 1; i < 4; i += 2) r[i] = r[i] * attributes.height / screen_height;
        std::printf("%s%s%s %ld %ld %ld %ld%s\n", kind.c_str(), id.empty() ? "" : (" " + id).c_str(),
                    style.empty() ? "" : (" " + style).c_str(), r[0], r[1], r[2], r[3], rest.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool ppm = argc == 4 && std::string_view(argv[2]) == "--ppm";
    bool png = argc == 4 && std::string_view(argv[2]) == "--png";
    bool windows = argc == 3 && std::string_view(argv[2]) == "--windows";
    bool count = argc == 8 && std::string_view(argv[2]) == "--count";
    bool commonest = argc == 7 && std::string_view(argv[2]) == "--commonest";
    if (argc != 4 && !windows && !count && !commonest) {
        std::fprintf(stderr,
                     "usage: window_pixel WINDOW X Y | window_pixel WINDOW --ppm|--png FILE | window_pixel WINDOW --windows\n"
                     "       window_pixel WINDOW --count RRGGBB LEFT TOP RIGHT BOTTOM\n"
                     "       window_pixel WINDOW --commonest LEFT TOP RIGHT BOTTOM\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_pixel: cannot open the display\n");
        return 1;
    }
    Window window = std::string_view(argv[1]) == "root" ? DefaultRootWindow(display)
                                                        : std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    if (windows) {
        int status = print_windows(display, window, attributes);
        XCloseDisplay(display);
        return status;
    }
    const bool whole = ppm || png;
    // The rectangle's arguments follow the colour for --count and the mode for --commonest.
    const int first = count ? 4 : commonest ? 3 : 2;
    int x = whole ? 0 : std::atoi(argv[first]);
    int y = whole ? 0 : std::atoi(argv[first + 1]);
    int width = whole ? attributes.width : count || commonest ? std::atoi(argv[first + 2]) - x : 1;
    int height = whole ? attributes.height : count || commonest ? std::atoi(argv[first + 3]) - y : 1;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > attributes.width || y + height > attributes.height) {
        std::fprintf(stderr, "window_pixel: %d,%d (%d x %d) lies outside the window\n", x, y, width, height);
        return 1;
    }
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return 1;
    int status = 0;
    if (ppm) {
        status = write_ppm(image, argv[3]);
    } else if (png) {
        status = write_png(image, argv[3]);
    } else if (count || commonest) {
        std::map<unsigned long, long> colours;
        for (int py = 0; py < height; py++)
            for (int px = 0; px < width; px++) {
                Rgb c = rgb_of(image, XGetPixel(image, px, py));
                ++colours[(c.r << 16) | (c.g << 8) | c.b];
            }
        if (count) {
            std::printf("%ld\n", colours[std::strtoul(argv[3], nullptr, 16)]);
        } else {
            auto most = std::max_element(colours.begin(), colours.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            std::printf("%06lx\n", most->first);
        }
    } else {
        Rgb c = rgb_of(image, XGetPixel(image, 0, 0));
        std::printf("%02x%02x%02x\n", c.r, c.g, c.b);
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
