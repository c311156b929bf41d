// Any bytes as a .bmp and as a .ico file, the way the resource compiler reads them: a
// FormatError, or resources that hold what the file announced. A bitmap keeps its DIB whole;
// an icon becomes a directory of 14-byte entries, one an image, each naming its image's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_files.h"
#include "require.h"

namespace {

using fuzz_support::require;

std::uint32_t dword_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t(bytes[at + 3]) << 24);
}

void read_as_bitmap(const std::string& file) {
    try {
        const std::vector<std::uint8_t> dib = rc::dib_from_bmp_file(file);
        require(dib.size() + 14 == file.size());
    } catch (const rc::FormatError&) {
    }
}

void read_as_icon(const std::string& file) {
    std::vector<rc::IconImage> images;
    try {
        images = rc::images_from_ico_file(file);
    } catch (const rc::FormatError&) {
        return;
    }
    require(!images.empty());
    const std::vector<std::uint8_t> group = rc::encode_icon_group(images, 1);
    require(group.size() == 6 + 14 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        require(images[i].data.size() <= file.size());
        require(dword_at(group, 6 + 14 * i + 8) == images[i].data.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    read_as_bitmap(file);
    read_as_icon(file);
    return 0;
}
