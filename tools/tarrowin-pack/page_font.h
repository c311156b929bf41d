// How wide a text is in the pages' font, "MS Sans Serif" at 8 points, as the preview on
// winsim draws it: the build measures the lines the pages show, so that no line is cut.
#pragma once

#include <string>

namespace pack {

// The width in pixels of a line of Windows-1252 text, drawn without kerning.
int page_text_width(const std::string& text);

}  // namespace pack
