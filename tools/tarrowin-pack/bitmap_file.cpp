#include "bitmap_file.h"

#include "common/little_endian.h"
#include "pack_error.h"

namespace pack {

namespace {

using tools::read_u16;
using tools::read_u32;

void put_u32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_u16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

const std::size_t FILE_HEADER = 14;
const std::size_t INFO_HEADER = 40;

std::size_t row_stride(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

// The file and info headers and the colour table of a picture whose pixel data takes
// `image` bytes in the given compression.
std::string bmp_headers(const IndexedPicture& p, std::uint32_t compression, std::size_t image) {
    const std::size_t table = 4 * p.colours.size();
    std::string out = "BM";
    put_u32(out, static_cast<std::uint32_t>(FILE_HEADER + INFO_HEADER + table + image));
    put_u32(out, 0);
    put_u32(out, static_cast<std::uint32_t>(FILE_HEADER + INFO_HEADER + table));
    put_u32(out, INFO_HEADER);
    put_u32(out, static_cast<std::uint32_t>(p.width));
    put_u32(out, static_cast<std::uint32_t>(p.height));
    put_u16(out, 1);
    put_u16(out, static_cast<unsigned>(p.bits));
    put_u32(out, compression);
    put_u32(out, static_cast<std::uint32_t>(image));
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, p.colours.size() == (1u << p.bits) ? 0 : static_cast<std::uint32_t>(p.colours.size()));
    put_u32(out, 0);
    for (std::uint32_t c : p.colours) put_u32(out, c);
    return out;
}

// One row of a run-length encoding: runs of an index, and absolute stretches between them.
class RunLengthRow {
public:
    RunLengthRow(std::string& out, int bits) : out_(out), bits_(bits) {}

    void encode(const std::uint8_t* row, int width) {
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                put_run(run, row[x]);
                x += run;
                continue;
            }
            // Pixels up to where a run of two begins, at most 255: absolute, when three or more.
            const int start = x;
            while (x < width && x - start < 255 && !(x + 1 < width && row[x + 1] == row[x])) ++x;
            if (x - start >= 3) {
                put_absolute(row + start, x - start);
            } else {
                for (int i = start; i < x; ++i) put_run(1, row[i]);
            }
        }
    }

private:
    void put_run(int count, std::uint8_t index) {
        out_.push_back(static_cast<char>(count));
        out_.push_back(static_cast<char>(bits_ == 8 ? index : (index << 4) | index));
    }

    // An absolute stretch: its pixels as stored uncompressed, padded to a 16-bit boundary.
    void put_absolute(const std::uint8_t* pixels, int count) {
        out_.push_back('\0');
        out_.push_back(static_cast<char>(count));
        std::size_t bytes = 0;
        for (int i = 0; i < count; ++i) {
            if (bits_ == 8) {
                out_.push_back(static_cast<char>(pixels[i]));
                ++bytes;
            } else if (i % 2 == 0) {
                out_.push_back(static_cast<char>(pixels[i] << 4));
                ++bytes;
            } else {
                out_.back() = static_cast<char>(static_cast<unsigned char>(out_.back()) | pixels[i]);
            }
        }
        if (bytes % 2) out_.push_back('\0');
    }

    std::string& out_;
    int bits_;
};

}  // namespace

std::string write_run_length_bmp(const IndexedPicture& p) {
    const std::uint32_t RLE8 = 1, RLE4 = 2;
    if (p.bits != 8 && p.bits != 4) return {};
    std::string stream;
    RunLengthRow rows(stream, p.bits);
    for (int y = p.height - 1; y >= 0; --y) {  // bottom row first
        rows.encode(&p.pixels[static_cast<std::size_t>(y) * p.width], p.width);
        stream.push_back('\0');
        stream.push_back(y > 0 ? '\0' : '\1');  // the end of the line, or of the bitmap
    }
    return bmp_headers(p, p.bits == 8 ? RLE8 : RLE4, stream.size()) + stream;
}

std::optional<BitmapShape> bitmap_shape(const std::string& file) {
    if (file.size() < FILE_HEADER + INFO_HEADER || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    if (read_u32(file, FILE_HEADER) < INFO_HEADER) return std::nullopt;
    BitmapShape shape;
    shape.width = static_cast<std::int32_t>(read_u32(file, FILE_HEADER + 4));
    shape.height = static_cast<std::int32_t>(read_u32(file, FILE_HEADER + 8));
    shape.bits = static_cast<int>(read_u16(file, FILE_HEADER + 14));
    const std::uint32_t used = read_u32(file, FILE_HEADER + 32);
    shape.colours = used ? static_cast<int>(used) : shape.bits <= 8 ? 1 << shape.bits : 0;
    shape.compression = read_u32(file, FILE_HEADER + 16);
    shape.image_size = read_u32(file, FILE_HEADER + 20);
    shape.pixels_at = read_u32(file, 10);
    return shape;
}

IndexedPicture read_indexed_bmp(const std::string& file) {
    std::optional<BitmapShape> shape = bitmap_shape(file);
    if (!shape || (shape->bits != 1 && shape->bits != 4 && shape->bits != 8) || shape->width <= 0 ||
        shape->height <= 0 || read_u32(file, FILE_HEADER + 16) != 0)
        throw PackError("not an uncompressed BMP of 1, 4 or 8 bits per pixel");
    IndexedPicture p;
    p.width = shape->width;
    p.height = shape->height;
    p.bits = shape->bits;
    const std::size_t table = FILE_HEADER + read_u32(file, FILE_HEADER);
    const std::size_t pixels = read_u32(file, 10);
    const std::size_t stride = row_stride(p.width, p.bits);
    if (table + 4 * static_cast<std::size_t>(shape->colours) > file.size() ||
        pixels + stride * static_cast<std::size_t>(p.height) > file.size())
        throw PackError("the BMP file is cut short");
    for (int i = 0; i < shape->colours; ++i) p.colours.push_back(read_u32(file, table + 4 * static_cast<std::size_t>(i)));
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const std::size_t row = pixels + stride * static_cast<std::size_t>(p.height - 1 - y);  // bottom row first
        for (int x = 0; x < p.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * p.bits;
            const unsigned byte = static_cast<unsigned char>(file[row + bit / 8]);
            p.at(x, y) = static_cast<std::uint8_t>((byte >> (8 - p.bits - bit % 8)) & ((1u << p.bits) - 1));
        }
    }
    return p;
}

std::string write_indexed_bmp(const IndexedPicture& p) {
    const std::size_t stride = row_stride(p.width, p.bits);
    std::string out = bmp_headers(p, 0, stride * static_cast<std::size_t>(p.height));
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < p.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * p.bits;
            row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) |
                                             (p.at(x, y) << (8 - p.bits - bit % 8)));
        }
        out += row;
    }
    return out;
}

std::optional<std::vector<IconImage>> icon_images(const std::string& file) {
    const std::size_t HEADER = 6, ENTRY = 16;
    if (file.size() < HEADER || read_u16(file, 0) != 0 || read_u16(file, 2) != 1) return std::nullopt;
    const unsigned count = read_u16(file, 4);
    if (count == 0 || file.size() < HEADER + ENTRY * count) return std::nullopt;
    std::vector<IconImage> images;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = HEADER + ENTRY * i;
        IconImage image;
        image.width = static_cast<unsigned char>(file[at]) ? static_cast<unsigned char>(file[at]) : 256;
        image.height = static_cast<unsigned char>(file[at + 1]) ? static_cast<unsigned char>(file[at + 1]) : 256;
        const unsigned bits = read_u16(file, at + 6);
        image.colours = static_cast<unsigned char>(file[at + 2]) ? static_cast<unsigned char>(file[at + 2])
                        : bits && bits <= 8                       ? 1 << bits
                                                                  : 0;
        images.push_back(image);
    }
    return images;
}

}  // namespace pack
