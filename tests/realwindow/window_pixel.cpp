// Prints the colour of one pixel of an X window as RRGGBB, so that a shell script can tell
// which page a program shows; with --ppm or --png it writes the whole window as a picture
// instead. The window "root" is the whole screen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
    bool ppm = argc == 4 && std::string_view(argv[2]) == "--ppm";
    bool png = argc == 4 && std::string_view(argv[2]) == "--png";
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_pixel WINDOW X Y | window_pixel WINDOW --ppm|--png FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_pixel: cannot open the display\n");
        return 1;
    }
    Window window = std::string_view(argv[1]) == "root" ? DefaultRootWindow(display)
                                                        : std::strtoul(argv[1], nullptr, 0);
    bool whole = ppm || png;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    int x = whole ? 0 : std::atoi(argv[2]);
    int y = whole ? 0 : std::atoi(argv[3]);
    int width = whole ? attributes.width : 1;
    int height = whole ? attributes.height : 1;
    if (x < 0 || y < 0 || x + width > attributes.width || y + height > attributes.height) {
        std::fprintf(stderr, "window_pixel: %d,%d lies outside the window\n", x, y);
        return 1;
    }
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return 1;
    int status = 0;
    if (ppm) {
        status = write_ppm(image, argv[3]);
    } else if (png) {
        status = write_png(image, argv[3]);
    } else {
        Rgb c = rgb_of(image, XGetPixel(image, 0, 0));
        std::printf("%02x%02x%02x\n", c.r, c.g, c.b);
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
