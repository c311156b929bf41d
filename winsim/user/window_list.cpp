#include "user/window_list.h"

#include <cstdio>

#include "gdi/display.h"
#include "machine/code_page.h"
#include "user/window.h"
#include "user/window_class.h"
#include "user/window_tree.h"

namespace winsim::user {

namespace {

std::string escaped_text(const std::string& ansi) {
    std::string out;
    for (char c : machine::ansi_to_utf8(ansi)) {
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

std::string class_and_text(const Window& w) {
    return (w.cls ? w.cls->name : std::string()) + "\t" + escaped_text(w.text) + "\n";
}

void describe_children(const Window& parent, std::string& out) {
    for (const Window* child : parent.children) {
        if (!child->has_style(WS_VISIBLE)) continue;
        char style[16];
        std::snprintf(style, sizeof style, "0x%08lX", static_cast<unsigned long>(child->style));
        out += "control " + std::to_string(static_cast<int>(child->id)) + " " + style + " " +
               rect_text(WindowTree::window_rect_on_screen(child)) + " " + class_and_text(*child);
        describe_children(*child, out);
    }
}

}  // namespace

std::string describe_active_window() {
    std::string out = "screen " + std::to_string(gdi::display().width()) + " " +
                      std::to_string(gdi::display().height()) + "\n";
    const Window* active = find_window(WindowTree::instance().active);
    if (!active || !WindowTree::is_shown(active)) return out;
    out += "window " + rect_text(active->rect) + " " + class_and_text(*active);
    describe_children(*active, out);
    return out;
}

}  // namespace winsim::user
