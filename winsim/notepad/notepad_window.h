// Notepad's window: the file's text in a page of lines that scrolls by its bars, the keys and
// the wheel, until the window is closed.
#pragma once

#include <windows.h>

#include <string>

namespace winsim::notepad {

// The size of Notepad's own screen on the host: an ordinary window's share of the machine's
// screen, so that it does not cover the installer's screen.
SIZE window_size_for(SIZE machine_screen);

// The text as the page shows it: every line ending made CR LF, tabs expanded to 8 columns.
std::string page_text(const std::string& text);

// Opens the window captioned "<file name> - Notepad" over the whole screen, with the text in
// its page and the focus in the page; null when it cannot be made.
HWND open_window(const std::string& file_name, const std::string& text);

// Opens the window and runs the message loop until it is closed; answers the exit code.
int show_in_window(const std::string& file_name, const std::string& text);

}  // namespace winsim::notepad
