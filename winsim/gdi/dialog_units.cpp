#include "gdi/dialog_units.h"

namespace winsim::gdi {

SIZE dialog_base_units(HFONT font) {
    SIZE units{6, 13};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    SIZE extent{};
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kAlphabet, 52, &extent) && extent.cx > 0)
        units = SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    SelectObject(dc, previous);
    DeleteDC(dc);
    return units;
}

}  // namespace winsim::gdi
