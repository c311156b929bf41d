#include "picture_rules.h"

#include <cstdio>

#include "bitmap_file.h"
#include "image_files.h"
#include "pack_error.h"

namespace pack {

const ArtRule ART_RULES[ART_COUNT] = {
    {"drive.bmp", "bitmap 200, the picture of the location and installing pages", false, 120, 168, 4, 16, 0},
    {"group.bmp", "bitmap 201, the picture of the group page and the backdrop's panel", false, 120, 168, 4, 16, 0},
    {"banner.bmp", "bitmap 202, the backdrop's banner", false, 334, 58, 8, 256, 0},
    {"band.bmp", "bitmap 203, the band left of the banner", false, 20, 58, 8, 256, 0},
    {"rule.bmp", "bitmap 204, the rule under the band", false, 10, 2, 8, 5, 0},
    {"setup.ico", "icon 100, the installer's icon", true, 32, 32, 0, 16, 16},
    {"shortcut.ico", "icon 101, the shortcut page's icon", true, 32, 32, 0, 16, 0},
};

namespace {

// The backdrop repaints the panel picture's background, the teal around its pixel (1, 1)
// (the colour reference 0x808000), in the panel's colour; a picture without it there
// keeps its own frame around it on the dark panel.
const std::uint32_t GROUP_KEY_COLOUR = 0x008080;  // as a colour table holds it: blue 0x80, green 0x80, red 0
const int GROUP_PICTURE = 1;

// A colour-table entry as people read a colour: red, green and blue, and as #RRGGBB.
std::string colour_text(std::uint32_t entry) {
    char text[64];
    std::snprintf(text, sizeof text, "red %u, green %u, blue %u (#%02X%02X%02X)", (entry >> 16) & 0xFF,
                  (entry >> 8) & 0xFF, entry & 0xFF, (entry >> 16) & 0xFF, (entry >> 8) & 0xFF, entry & 0xFF);
    return text;
}

std::string shape_text(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Uncompressed, or run-length encoded as Windows documents it for the depth (RLE8 at 8 bits,
// RLE4 at 4), bottom-up, with the stream's length in the header. The group picture's
// background is read here, so it comes uncompressed.
bool compression_kept(const ArtRule& rule, const BitmapShape& shape, const std::string& file, std::string& why) {
    const std::uint32_t RLE8 = 1, RLE4 = 2;
    if (shape.compression == 0) return true;
    const bool rle = (shape.compression == RLE8 && shape.bits == 8) || (shape.compression == RLE4 && shape.bits == 4);
    if (!rle) {
        why = "is compressed in a way the installer does not draw (compression " + std::to_string(shape.compression) +
              "); " + rule.role + " must be uncompressed or run-length encoded (RLE8 at 8 bits, RLE4 at 4)";
        return false;
    }
    if (&rule == &ART_RULES[GROUP_PICTURE]) {
        why = std::string("is run-length encoded; ") + rule.role +
              " must be uncompressed, so that its background pixel can be checked: save it without compression";
        return false;
    }
    if (shape.height <= 0 || shape.image_size == 0 || shape.pixels_at > file.size() ||
        shape.image_size > file.size() - shape.pixels_at) {
        why = "is run-length encoded, but its header does not give the stream's length within the file (biSizeImage " +
              std::to_string(shape.image_size) + "), or it is stored top-down, which compression does not allow";
        return false;
    }
    return true;
}

bool meets_bitmap_rule(const ArtRule& rule, const std::string& file, std::string& why) {
    std::optional<BitmapShape> shape = bitmap_shape(file);
    const std::string wanted = "must be a BMP of " + shape_text(rule.width, rule.height) + " pixels, " +
                               std::to_string(rule.bits) + " bits a pixel, with " + std::to_string(rule.colours) +
                               " colours in its table";
    if (!shape) {
        why = "is no BMP file; " + std::string(rule.role) + " " + wanted;
        return false;
    }
    if (shape->width != rule.width || shape->height != rule.height || shape->bits != rule.bits ||
        shape->colours != rule.colours) {
        why = "is " + shape_text(shape->width, shape->height) + " pixels, " + std::to_string(shape->bits) +
              " bits a pixel, with " + std::to_string(shape->colours) + " colours; " + rule.role + " " + wanted;
        return false;
    }
    if (!compression_kept(rule, *shape, file, why)) return false;
    if (&rule == &ART_RULES[GROUP_PICTURE]) {
        try {
            IndexedPicture picture = read_indexed_bmp(file);
            const std::uint32_t found = picture.colours[picture.at(1, 1)] & 0xFFFFFF;
            if (found != GROUP_KEY_COLOUR) {
                why = "has " + colour_text(found) + " at pixel (1, 1), counted from the top left; " + rule.role +
                      " has a teal background there, " + colour_text(GROUP_KEY_COLOUR) +
                      ", which the backdrop repaints in its panel colour";
                return false;
            }
        } catch (const PackError& e) {
            why = std::string("cannot be read: ") + e.what();
            return false;
        }
    }
    return true;
}

bool meets_icon_rule(const ArtRule& rule, const std::string& file, std::string& why) {
    std::optional<std::vector<IconImage>> images = icon_images(file);
    const std::string wanted = "must hold a " + shape_text(rule.width, rule.height) + " image" +
                               (rule.small_icon ? " and a " + shape_text(rule.small_icon, rule.small_icon) + " image" : "") +
                               " of " + std::to_string(rule.colours) + " colours";
    if (!images) {
        why = "is no ICO file; " + std::string(rule.role) + " " + wanted;
        return false;
    }
    bool large = false, small = rule.small_icon == 0;
    for (const IconImage& image : *images) {
        if (image.colours != rule.colours) continue;
        if (image.width == rule.width && image.height == rule.height) large = true;
        if (image.width == rule.small_icon && image.height == rule.small_icon) small = true;
    }
    if (!large || !small) {
        why = std::string("lacks an image it needs; ") + rule.role + " " + wanted;
        return false;
    }
    return true;
}

// What the resource compiler makes of the file, so that a picture it cannot take is told
// here, beside the key that names it, and never as a fault of the installer's own script.
bool compiles(const ArtRule& rule, const std::string& file, std::string& why) {
    try {
        if (rule.icon) rc::images_from_ico_file(file);
        else rc::dib_from_bmp_file(file);
    } catch (const rc::FormatError& e) {
        why = std::string("cannot become ") + rule.role + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace

bool meets_rule(const ArtRule& rule, const std::string& file, std::string& why) {
    if (!(rule.icon ? meets_icon_rule(rule, file, why) : meets_bitmap_rule(rule, file, why))) return false;
    return compiles(rule, file, why);
}

}  // namespace pack
