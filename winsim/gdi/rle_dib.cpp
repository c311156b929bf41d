#include "gdi/rle_dib.h"

#include <algorithm>

namespace winsim::gdi {

namespace {

// Where the stream paints: its position and the pixels so far.
class RlePainter {
public:
    RlePainter(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0) {}

    // Pixels past the row's end are dropped; the position stays within the bitmap's bounds.
    void paint(std::uint8_t index) {
        if (x_ >= width_) return;
        pixels_[static_cast<std::size_t>(y_) * width_ + x_] = index;
        ++x_;
    }
    void end_line() {
        x_ = 0;
        ++y_;
    }
    void move(int right, int up) {
        x_ = std::min(x_ + right, width_);
        y_ = std::min(y_ + up, height_);
    }
    bool past_top() const { return y_ >= height_; }
    std::vector<std::uint8_t> take() { return std::move(pixels_); }

private:
    int width_, height_;
    int x_ = 0, y_ = 0;  // y counts rows from the bottom, as the stream does
    std::vector<std::uint8_t> pixels_;
};

// The index of pixel `n` of a run whose byte is `value`: the byte itself at 8 bits a pixel;
// at 4, its high and low halves in turn.
std::uint8_t run_index(std::uint8_t value, int n, int bits_per_pixel) {
    if (bits_per_pixel == 8) return value;
    return (n % 2 == 0) ? value >> 4 : value & 0x0F;
}

}  // namespace

std::vector<std::uint8_t> decode_rle_dib(const std::uint8_t* bits, std::size_t size, int width, int height,
                                         int bits_per_pixel) {
    RlePainter painter(width, height);
    std::size_t at = 0;
    while (at + 2 <= size && !painter.past_top()) {
        const std::uint8_t count = bits[at];
        const std::uint8_t value = bits[at + 1];
        at += 2;
        if (count > 0) {  // encoded: `count` pixels of the byte's colours
            for (int n = 0; n < count; ++n) painter.paint(run_index(value, n, bits_per_pixel));
        } else if (value == 0) {
            painter.end_line();
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > size) break;
            painter.move(bits[at], bits[at + 1]);
            at += 2;
        } else {  // absolute: `value` pixels follow, their bytes padded to a whole 16-bit word
            const std::size_t bytes = bits_per_pixel == 8 ? value : (value + 1u) / 2;
            if (at + bytes > size) break;
            for (int n = 0; n < value; ++n) {
                const std::size_t byte = bits_per_pixel == 8 ? n : n / 2;
                painter.paint(run_index(bits[at + byte], n, bits_per_pixel));
            }
            at += bytes + (bytes & 1);
        }
    }
    return painter.take();
}

}  // namespace winsim::gdi
