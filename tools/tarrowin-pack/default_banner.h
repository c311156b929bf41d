// The default banner (bitmap 202): the default band's stripes and colour table widened
// to the banner's 334 x 58 pixels, with the publisher's name drawn across it when the
// product is built.
#pragma once

#include <string>

namespace pack {

// `band` is the default band picture, a BMP file of 8 bits per pixel; `publisher` is in
// Windows-1252. Answers the banner as a BMP file, or throws PackError when no font or
// no band can be had.
std::string draw_default_banner(const std::string& band, const std::string& publisher);

}  // namespace pack
