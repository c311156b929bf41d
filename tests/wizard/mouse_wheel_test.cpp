// The mouse wheel on the pages, turned by the scripted user as a person turns it: the
// licence text and the group list scroll three lines a notch, and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer_run.h"
#include "screenshot.h"
#include "wizard_scripts.h"

namespace fs = std::filesystem;

namespace {

// How many pixels the picture inside `box` of `before` moved up to make `after`: the
// smallest shift at which the rows below match (a line of them at least); -1 when none does.
int ScrolledUpBy(const Screenshot& before, const Screenshot& after, const PixelBox& box) {
    for (int dy = 0; dy < box.height() - 12; ++dy)
        if (after.same_block(box.left, box.top, before, box.left, box.top + dy, box.width(), box.height() - dy))
            return dy;
    return -1;
}

struct WheelCase {
    const char* name;
    std::string to_page;   // script lines up to the page, with the control focused
    int id;
    // Where the scrolling text lies, relative to the page's outline.
    int left, top, right, bottom;
    int line_height;       // pixels of one line of the control
    const char* leave;     // script lines that end the run from the page
};

}  // namespace

TEST(MouseWheel, TurnsTheFocusedListsAndTextsThreeLinesANotch) {
    const WheelCase cases[] = {
        // The licence text, clicked into; its lines are the dialog font's 12 pixels.
        {"licence text", std::string(SCRIPT_TO_LICENCE_PAGE) + "click #200\n", 200, 12, 30, 200, 150, 12,
         "key Escape\n"},
        // The group list, focused through its field; it holds more groups than it shows. Its
        // items are the system font's 16 pixels high, measured before the page sets its font.
        {"group list",
         std::string(SCRIPT_TO_LOCATION_PAGE) + "click \"Continue\"\nwait \"Sweeplux Program Group\"\nclick #500\n",
         500, 150, 104, 300, 174, 16, "key Escape\nwait \"Tarrowin\"\nclick \"OK\"\n"},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        InstallerRun run("wheel");
        fs::path programs = run.host_path("C:\\Documents and Settings\\Owner\\Start Menu\\Programs");
        for (int i = 10; i < 40; ++i) fs::create_directories(programs / ("Group " + std::to_string(i)));
        const std::string id = "#" + std::to_string(c.id);
        int code = run.run(c.to_page + "shot \"before.png\"\nwheel " + id + " 1\nshot \"down.png\"\nwheel " + id +
                           " -1\nshot \"up.png\"\n" + c.leave);
        ASSERT_EQ(code, 1) << run.output();
        Screenshot before(run.folder() / "before.png");
        Screenshot down(run.folder() / "down.png");
        Screenshot up(run.folder() / "up.png");
        ASSERT_TRUE(up.loaded()) << run.output();
        PixelBox page = PageOnWorkArea(before);
        PixelBox text{page.left + c.left, page.top + c.top, page.left + c.right, page.top + c.bottom};
        int moved = ScrolledUpBy(before, down, text);
        EXPECT_EQ(moved, 3 * c.line_height);
        EXPECT_TRUE(before.same_block(text.left, text.top, up, text.left, text.top, text.width(), text.height()));
    }
}
