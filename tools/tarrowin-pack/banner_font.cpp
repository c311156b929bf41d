#include "banner_font.h"

#include "pack_error.h"

namespace pack {

namespace {

// The file: the mark, the face's name, then each size with its 256 letters, numbers little-endian.
//   mark "TARROWIN-BANNER-FONT-1\n"; u16 length and the face's name; u8 count of sizes; each
//   size: u8 pixels, i16 ascent, i16 descent, and for each byte: u8 flags (1 measured, 2 drawn),
//   i16 measure advance, i16 draw advance, i16 left, i16 top, u16 width, u16 rows, and the ink,
//   row after row, eight pixels a byte from the highest bit, each row starting on a byte.
const std::string MARK = "TARROWIN-BANNER-FONT-1\n";
const int MEASURED = 1, DRAWN = 2;
// Beyond any letter of a banner 58 pixels high.
const int LARGEST_PICTURE = 256;

void put8(std::string& out, int value) { out.push_back(static_cast<char>(value & 0xFF)); }
void put16(std::string& out, int value) {
    put8(out, value);
    put8(out, value >> 8);
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    int u8() {
        need(1);
        return static_cast<unsigned char>(bytes_[at_++]);
    }
    int u16() {
        const int low = u8();
        return low | u8() << 8;
    }
    int i16() { return static_cast<std::int16_t>(u16()); }
    std::string text(std::size_t length) {
        need(length);
        const std::string t = bytes_.substr(at_, length);
        at_ += length;
        return t;
    }
    bool at_end() const { return at_ == bytes_.size(); }

private:
    void need(std::size_t n) const {
        if (bytes_.size() - at_ < n) throw PackError("it ends early, at byte " + std::to_string(bytes_.size()));
    }
    const std::string& bytes_;
    std::size_t at_ = 0;
};

void write_glyph(std::string& out, const BannerGlyph& g) {
    put8(out, (g.measured ? MEASURED : 0) | (g.drawn ? DRAWN : 0));
    for (int value : {g.measure_advance, g.draw_advance, g.left, g.top, g.width, g.rows}) put16(out, value);
    for (int row = 0; row < g.rows; ++row) {
        for (int col = 0; col < g.width; col += 8) {
            int byte = 0;
            for (int bit = 0; bit < 8 && col + bit < g.width; ++bit)
                if (g.ink[static_cast<std::size_t>(row) * g.width + col + bit]) byte |= 0x80 >> bit;
            put8(out, byte);
        }
    }
}

BannerGlyph read_glyph(Reader& in) {
    BannerGlyph g;
    const int flags = in.u8();
    g.measured = flags & MEASURED;
    g.drawn = flags & DRAWN;
    g.measure_advance = in.i16();
    g.draw_advance = in.i16();
    g.left = in.i16();
    g.top = in.i16();
    g.width = in.u16();
    g.rows = in.u16();
    if (g.width > LARGEST_PICTURE || g.rows > LARGEST_PICTURE)
        throw PackError("a letter's picture of " + std::to_string(g.width) + " x " + std::to_string(g.rows) +
                        " pixels is larger than any banner's");
    g.ink.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
    for (int row = 0; row < g.rows; ++row) {
        for (int col = 0; col < g.width; col += 8) {
            const int byte = in.u8();
            for (int bit = 0; bit < 8 && col + bit < g.width; ++bit)
                g.ink[static_cast<std::size_t>(row) * g.width + col + bit] = (byte >> (7 - bit)) & 1;
        }
    }
    return g;
}

}  // namespace

const BannerSize* BannerFont::size(int pixels) const {
    for (const BannerSize& s : sizes)
        if (s.pixels == pixels) return &s;
    return nullptr;
}

std::string write_banner_font(const BannerFont& font) {
    std::string out = MARK;
    put16(out, static_cast<int>(font.face.size()));
    out += font.face;
    put8(out, static_cast<int>(font.sizes.size()));
    for (const BannerSize& size : font.sizes) {
        put8(out, size.pixels);
        put16(out, size.ascent);
        put16(out, size.descent);
        for (const BannerGlyph& glyph : size.glyphs) write_glyph(out, glyph);
    }
    return out;
}

BannerFont read_banner_font(const std::string& bytes) {
    if (bytes.compare(0, MARK.size(), MARK) != 0) throw PackError("it is no banner font of this Tarrowin");
    Reader in(bytes);
    in.text(MARK.size());
    BannerFont font;
    font.face = in.text(static_cast<std::size_t>(in.u16()));
    const int count = in.u8();
    for (int i = 0; i < count; ++i) {
        BannerSize size;
        size.pixels = in.u8();
        size.ascent = in.i16();
        size.descent = in.i16();
        for (BannerGlyph& glyph : size.glyphs) glyph = read_glyph(in);
        font.sizes.push_back(std::move(size));
    }
    if (!in.at_end()) throw PackError("bytes follow its last size");
    return font;
}

}  // namespace pack
