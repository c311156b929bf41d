// The default banner (bitmap 202): the default band's stripes and colour table widened
// to the banner's 334 x 58 pixels, with the publisher's name drawn across it when the
// product is built.
#pragma once

#include <string>

#include "banner_font.h"

namespace pack {

// `band` is the default band picture, a BMP file of 8 bits per pixel; `font` the kit's
// letters (banner_font.h); `publisher` is in Windows-1252. Answers the banner as a BMP file,
// or throws PackError when the band is not the default band's shape or the font lacks a size.
std::string draw_default_banner(const std::string& band, const BannerFont& font, const std::string& publisher);

}  // namespace pack
