#include "platform/terminal.h"

#include <io.h>

#include <cstdlib>

#include "platform/windows_text.h"

namespace platform {

namespace {

UINT earlier_output_code_page = 0;

void restore_at_exit() { restore_console(); }

}  // namespace

bool is_terminal(std::FILE* stream) {
    DWORD mode = 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The console's code page is the console's, not the process's: it is given back at the end,
// so that the command interpreter the publisher typed into shows its own texts as before.
void prepare_console() {
    earlier_output_code_page = GetConsoleOutputCP();
    if (earlier_output_code_page == 0 || earlier_output_code_page == CP_UTF8) return;
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(restore_at_exit);
}

void restore_console() {
    if (earlier_output_code_page != 0 && earlier_output_code_page != CP_UTF8) SetConsoleOutputCP(earlier_output_code_page);
}

}  // namespace platform
