// How wide a text is in the pages' font, "MS Sans Serif" at 8 points, and in the stock system
// font, as the preview on winsim draws them: the build measures the lines the pages and the
// backdrop show, so that no line is cut.
#pragma once

#include <string>
#include <vector>

namespace pack {

// The width in pixels of a line of Windows-1252 text, drawn without kerning.
int page_text_width(const std::string& text);
// The same in the stock system font, in which the backdrop heads its list of steps.
int system_text_width(const std::string& text);

// A line broken at spaces into lines no wider than `room` pixels of the page font, the
// spaces at each break dropped; a word wider than the room stands whole on a line of its own.
std::vector<std::string> wrap_page_line(const std::string& line, int room);

}  // namespace pack
