// The sizes, depths and colour keys that the installer's pictures and icons keep, and the
// default set's file for each.
#pragma once

#include <string>

#include "product_description.h"

namespace pack {

struct ArtRule {
    const char* default_file;  // in the default set's folder
    const char* role;          // for messages
    bool icon;
    int width, height;  // a bitmap's size; an icon's first image
    int bits;           // a bitmap's depth
    int colours;        // colour-table entries a bitmap must have; an icon's images' colours
    int small_icon;     // the size of an icon's second image, 0 if it has one image
};

extern const ArtRule ART_RULES[ART_COUNT];

// Whether the file keeps the rule; `why` says how it does not.
bool meets_rule(const ArtRule& rule, const std::string& file, std::string& why);

}  // namespace pack
