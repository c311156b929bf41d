// Any bytes as the program's bitmap and icon resources, loaded and drawn the way the
// installer's windows do: LoadBitmapA and LoadImageA read them, and what they give is drawn
// into a memory device context. The first byte picks the icon size asked for, the second the
// length of the icon group directory that follows; the rest is both the bitmap and the icon
// image the directory names (number 1).
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "require.h"
#include "scratch_machine.h"

namespace {

using fuzz_support::require;

constexpr WORD kBitmapType = 2;      // RT_BITMAP
constexpr WORD kIconType = 3;        // RT_ICON
constexpr WORD kIconGroupType = 14;  // RT_GROUP_ICON
constexpr WORD kResource = 1;
constexpr int kIconSizes[] = {0, 16, 32, 48};
constexpr int kCanvasSize = 64;

void draw_bitmap(HDC canvas, HBITMAP bitmap) {
    BITMAP info{};
    require(GetObjectA(bitmap, sizeof info, &info) == sizeof info);
    require(info.bmWidth > 0 && info.bmHeight > 0);
    HDC source = CreateCompatibleDC(canvas);
    HGDIOBJ previous = SelectObject(source, bitmap);
    require(previous != nullptr);
    BitBlt(canvas, 0, 0, kCanvasSize, kCanvasSize, source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
}

void draw_icon(HDC canvas, HICON icon) {
    require(DrawIconEx(canvas, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    require(DrawIconEx(canvas, 8, 8, icon, 16, 16, 0, nullptr, DI_NORMAL));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::prepare_scratch_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int icon_size = kIconSizes[data[0] % 4];
    const std::size_t group_length = std::min<std::size_t>(data[1], size - 2);
    const std::uint8_t* group = data + 2;
    const std::uint8_t* image = group + group_length;
    const std::uint8_t* end = data + size;
    fuzz_support::use_resources({{kBitmapType, kResource, {image, end}},
                                 {kIconType, kResource, {image, end}},
                                 {kIconGroupType, kResource, {group, image}}});

    HINSTANCE instance = GetModuleHandleA(nullptr);
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP canvas_bitmap = CreateCompatibleBitmap(screen, kCanvasSize, kCanvasSize);
    HGDIOBJ previous = SelectObject(canvas, canvas_bitmap);

    if (HBITMAP bitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(kResource))) {
        draw_bitmap(canvas, bitmap);
        require(DeleteObject(bitmap));
    }
    auto icon = static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(kResource), IMAGE_ICON, icon_size, icon_size, LR_DEFAULTCOLOR));
    if (icon) {
        draw_icon(canvas, icon);
        require(DestroyIcon(icon));
    }

    SelectObject(canvas, previous);
    DeleteObject(canvas_bitmap);
    DeleteDC(canvas);
    ReleaseDC(nullptr, screen);
    return 0;
}
