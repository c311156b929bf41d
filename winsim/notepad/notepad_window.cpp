#include "notepad_window.h"

#include <algorithm>

namespace winsim::notepad {

namespace {

constexpr int kTabWidth = 8;
constexpr int kPageId = 15;   // the page's control identifier

std::string bare_name(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The page fills the client area; the frame keeps it so when the window is sized.
void FitPage(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    MoveWindow(GetDlgItem(window, kPageId), 0, 0, client.right, client.bottom, TRUE);
}

LRESULT CALLBACK NotepadProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SIZE: FitPage(window); return 0;
    // The page holds the focus whenever the window has it, as the keys scroll it.
    case WM_ACTIVATE:
        if (LOWORD(wparam) != WA_INACTIVE) SetFocus(GetDlgItem(window, kPageId));
        return 0;
    // A read-only page would be grey; this one is a page of paper, as Notepad's always is.
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOW));
        SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

}  // namespace

SIZE window_size_for(SIZE machine_screen) {
    // Five eighths of the machine's screen each way (640 x 480 of 1024 x 768), no smaller
    // than a screen of 320 x 240 allows.
    return SIZE{std::max<LONG>(std::min<LONG>(320, machine_screen.cx), machine_screen.cx * 5 / 8),
                std::max<LONG>(std::min<LONG>(240, machine_screen.cy), machine_screen.cy * 5 / 8)};
}

std::string page_text(const std::string& text) {
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            out += "\r\n";
            column = 0;
        } else if (c == '\t') {
            std::size_t spaces = kTabWidth - column % kTabWidth;
            out.append(spaces, ' ');
            column += spaces;
        } else {
            out += c;
            ++column;
        }
    }
    return out;
}

HWND open_window(const std::string& file_name, const std::string& text) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = NotepadProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    window_class.lpszClassName = "Notepad";
    WNDCLASSEXA existing{};
    if (!GetClassInfoExA(instance, "Notepad", &existing) && !RegisterClassExA(&window_class)) return nullptr;

    std::string caption = bare_name(file_name) + " - Notepad";
    HWND window = CreateWindowExA(0, "Notepad", caption.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return nullptr;
    // The file is shown, not edited: nothing here would save a change.
    HWND page = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY,
                                0, 0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPageId)), instance,
                                nullptr);
    if (!page) {
        DestroyWindow(window);
        return nullptr;
    }
    SendMessageA(page, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SetWindowTextA(page, page_text(text).c_str());
    FitPage(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(page);
    return window;
}

int show_in_window(const std::string& file_name, const std::string& text) {
    if (!open_window(file_name, text)) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

}  // namespace winsim::notepad
