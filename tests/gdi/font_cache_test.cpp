// The realised fonts that a process keeps: many fonts made and deleted one after the other
// (a font for every paint, or a hostile program's million) leave a bounded cache, and a
// font still selected keeps drawing while the cache lets go of the others.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/realized_font.h"
#include "surface_dc.h"
#include "win/gdi.h"

using winsim::gdi::RealizedFont;
using winsim::gdi::test::SurfaceDc;

namespace {

// A font that no other test makes: its escapement tells it apart without changing its size.
HFONT distinct_font(int n) {
    LOGFONTA lf{};
    lf.lfHeight = -13;
    lf.lfEscapement = 1000 + n;
    std::strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirectA(&lf);
}

}  // namespace

TEST(GdiFontCache, FontsMadeAndDeletedOneAfterAnotherLeaveABoundedCache) {
    SurfaceDc screen(200, 40, RGB(255, 255, 255));
    HFONT held = distinct_font(-1);
    HGDIOBJ previous = SelectObject(screen.dc(), held);
    TEXTMETRICA held_metrics{};
    ASSERT_TRUE(GetTextMetricsA(screen.dc(), &held_metrics));

    HDC other = CreateCompatibleDC(screen.dc());
    for (int n = 0; n < 4 * static_cast<int>(RealizedFont::kCachedFonts); ++n) {
        HFONT font = distinct_font(n);
        HGDIOBJ old = SelectObject(other, font);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(other, &tm));
        SelectObject(other, old);
        DeleteObject(font);
        ASSERT_LE(RealizedFont::cached_count(), 2 * RealizedFont::kCachedFonts) << n;
    }
    DeleteDC(other);

    // The font held all along was never let go: it measures and draws as before.
    TEXTMETRICA after{};
    ASSERT_TRUE(GetTextMetricsA(screen.dc(), &after));
    EXPECT_EQ(after.tmHeight, held_metrics.tmHeight);
    EXPECT_EQ(after.tmAveCharWidth, held_metrics.tmAveCharWidth);
    SetTextColor(screen.dc(), RGB(0, 0, 0));
    ASSERT_TRUE(TextOutA(screen.dc(), 2, 2, "Held", 4));
    EXPECT_TRUE(screen.colours().count(RGB(0, 0, 0)));
    SelectObject(screen.dc(), previous);
    DeleteObject(held);
}
