// BMP and ICO files as the build reads them: the pictures' sizes and depths, and the
// default banner's pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

// A picture of 1 to 8 bits per pixel: one colour-table index a pixel, top row first.
struct IndexedPicture {
    int width = 0, height = 0, bits = 0;
    std::vector<std::uint32_t> colours;  // as the file holds them: blue, green, red, reserved
    std::vector<std::uint8_t> pixels;

    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Throws PackError for anything but an uncompressed BMP of 1, 4 or 8 bits per pixel.
IndexedPicture read_indexed_bmp(const std::string& file);
std::string write_indexed_bmp(const IndexedPicture& picture);

// The picture run-length encoded as Windows draws such a bitmap (RLE8 at 8 bits a pixel,
// RLE4 at 4): a run of one index as its count and the index, a stretch of three or more other
// pixels in absolute mode, each row closed by an end of line, the last by the end of the
// bitmap. Empty for any other depth.
std::string write_run_length_bmp(const IndexedPicture& picture);

// What a BMP file's header says, or nothing when it is no BMP.
struct BitmapShape {
    int width = 0, height = 0, bits = 0, colours = 0;  // colours: entries of the colour table
    std::uint32_t compression = 0;                     // 0 none, 1 RLE8, 2 RLE4
    std::uint32_t image_size = 0;                      // biSizeImage: a compressed stream's length
    std::size_t pixels_at = 0;                         // where the pixel data begins in the file
};
std::optional<BitmapShape> bitmap_shape(const std::string& file);

// The images of an ICO file: width, height and colour count each (0 colours: 256 or more).
struct IconImage {
    int width = 0, height = 0, colours = 0;
};
std::optional<std::vector<IconImage>> icon_images(const std::string& file);

}  // namespace pack
