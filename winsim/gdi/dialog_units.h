// Dialog base units: the pixels that 4 horizontal and 8 vertical dialog units stand for in
// a font, which lay out every dialog and message box written in that font.
#pragma once

#include <windows.h>

namespace winsim::gdi {

// The average width of the alphabet (cx) and the cell height (cy) of the font, as the
// dialog manager measures its dialog font; 6 x 13 when the font cannot be measured.
SIZE dialog_base_units(HFONT font);

}  // namespace winsim::gdi
