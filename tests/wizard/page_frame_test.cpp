// Where the pages land on the screen, and the licence page's layout when it is resized.
#include <gtest/gtest.h>

#include "installer_run.h"
#include "screenshot.h"
#include "wizard_scripts.h"

namespace {

const std::uint32_t DESKTOP = 0x008080;

const char* const TO_LICENCE = SCRIPT_TO_LICENCE_PAGE;

// Where the licence page first stands, from a run that only looks at it; empty if the run failed.
PixelBox LicencePageAtFirst(InstallerRun& run) {
    int code = run.run(std::string(TO_LICENCE) + "shot \"before.png\"\nkey Escape\n");
    EXPECT_EQ(code, 1) << run.output();
    return code == 1 ? PageOnWorkArea(Screenshot(run.folder() / "before.png")) : PixelBox{};
}

// The scripted user's drag from one screen point to another.
std::string Drag(int x1, int y1, int x2, int y2) {
    return "drag " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
           std::to_string(y2) + "\n";
}

}  // namespace

TEST(PageFrame, PagesAreCentredOnTheScreenOrRightOfThePanel) {
    struct Case {
        const char* screen;
        int width;
        int height;
    };
    for (const Case& c : {Case{"1024x768", 1024, 768}, Case{"800x600", 800, 600}}) {
        SCOPED_TRACE(c.screen);
        InstallerRun run("page-positions");
        run.set_screen(c.screen);
        int code = run.run(std::string("wait \"Tarrowin\"\nshot \"welcome.png\"\n") +
                           "click \"Continue\"\n"
                           "wait \"Sweeplux License Agreement\"\n"
                           "shot \"licence.png\"\n"
                           "key Escape\n");
        ASSERT_EQ(code, 1) << run.output();

        Screenshot welcome(run.folder() / "welcome.png");
        PixelBox box = welcome.bounds_without(PixelBox{0, 0, c.width, c.height}, {DESKTOP});
        ASSERT_FALSE(box.empty());
        EXPECT_EQ(box.left, (c.width - box.width()) / 2);
        EXPECT_EQ(box.top, (c.height - box.height()) / 2);

        Screenshot licence(run.folder() / "licence.png");
        PixelBox page = PageOnWorkArea(licence);
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page.left, (c.width + 150 - page.width()) / 2);
        EXPECT_EQ(page.top, (c.height - page.height()) / 2);
    }
}

TEST(PageFrame, LicencePageKeepsItsButtonsInTheCornerWhenResized) {
    InstallerRun run("licence-resize");
    // Find the page first, then drag its bottom-right corner out and back.
    PixelBox page = LicencePageAtFirst(run);
    ASSERT_FALSE(page.empty());
    int cornerX = page.right - 2;
    int cornerY = page.bottom - 2;
    std::string grow = Drag(cornerX, cornerY, cornerX + 100, cornerY + 50);
    std::string shrink = Drag(cornerX + 100, cornerY + 50, cornerX, cornerY);

    ASSERT_EQ(run.run(std::string(TO_LICENCE) + "shot \"first.png\"\n" + grow + "shot \"grown.png\"\n" +
                      shrink + "shot \"shrunk.png\"\nkey Escape\n"),
              1)
        << run.output();
    Screenshot first(run.folder() / "first.png");
    Screenshot grown(run.folder() / "grown.png");
    Screenshot shrunk(run.folder() / "shrunk.png");

    PixelBox grownPage = PageOnWorkArea(grown);
    EXPECT_EQ(grownPage.left, page.left);
    EXPECT_EQ(grownPage.top, page.top);
    EXPECT_EQ(grownPage.width(), page.width() + 100);
    EXPECT_EQ(grownPage.height(), page.height() + 50);
    // The bottom-right corner with both buttons is the same picture, moved with the corner.
    EXPECT_TRUE(first.same_block(page.right - 240, page.bottom - 36, grown, grownPage.right - 240,
                                 grownPage.bottom - 36, 236, 32));
    // Shrunk back, the page looks as it did at first.
    EXPECT_TRUE(first.same_block(page.left, page.top, shrunk, page.left, page.top, page.width(),
                                 page.height()));
}

// Shrunk past its smallest size and grown back by the corner in steps, the page comes back
// as it was: the text keeps its size and both buttons stand where they started.
TEST(PageFrame, LicencePageComesBackFromItsSmallestSize) {
    InstallerRun run("licence-smallest");
    PixelBox page = LicencePageAtFirst(run);
    ASSERT_FALSE(page.empty());
    const int cornerX = page.right - 2;
    const int cornerY = page.bottom - 2;
    // Far past the page's top-left corner, then back in three unequal steps.
    const int smallestX = page.left - 50;
    const int smallestY = page.top - 50;
    std::string script = std::string(TO_LICENCE) + "shot \"first.png\"\n" +
                         Drag(cornerX, cornerY, smallestX, smallestY) + "shot \"smallest.png\"\n";
    // The smallest page's corner is where the minimum size leaves it, not where the drag ended.
    ASSERT_EQ(run.run(script + "key Escape\n"), 1) << run.output();
    Screenshot smallest(run.folder() / "smallest.png");
    PixelBox tiny = PageOnWorkArea(smallest);
    ASSERT_FALSE(tiny.empty());
    EXPECT_EQ(tiny.left, page.left);
    EXPECT_EQ(tiny.top, page.top);
    EXPECT_LT(tiny.width(), page.width() / 2);
    EXPECT_LT(tiny.height(), page.height() / 2);

    const int tinyX = tiny.right - 2;
    const int tinyY = tiny.bottom - 2;
    const int midX = tinyX + (cornerX - tinyX) / 3;
    const int midY = tinyY + (cornerY - tinyY) / 4;
    script += Drag(tinyX, tinyY, midX, midY) + Drag(midX, midY, cornerX + 30, cornerY - 20) +
              Drag(cornerX + 30, cornerY - 20, cornerX, cornerY) + "shot \"back.png\"\n" +
              "click \"I Disagree\"\n";
    ASSERT_EQ(run.run(script), 1) << run.output();
    Screenshot first(run.folder() / "first.png");
    Screenshot back(run.folder() / "back.png");
    EXPECT_TRUE(first.same_block(page.left, page.top, back, page.left, page.top, page.width(), page.height()));
}
