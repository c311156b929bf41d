// Helpers that act on a page: showing counts in its controls and keeping it responsive.
#include "core/path_helpers.h"

// Divides by ten in 32-bit steps, answering the remainder: the program carries no 64-bit
// division routine of the compiler's for this one caller.
static int DivideByTen(ULONGLONG* value)
{
    DWORD high = (DWORD)(*value >> 32);
    DWORD low = (DWORD)*value;
    DWORD middle = (high % 10) << 16 | low >> 16;
    DWORD bottom = (middle % 10) << 16 | (low & 0xFFFF);
    *value = (ULONGLONG)(high / 10) << 32 | (middle / 10) << 16 | bottom / 10;
    return (int)(bottom % 10);
}

void FormatThousandsText(LPSTR text, ULONGLONG value)
{
    char reversed[THOUSANDS_TEXT_SIZE];
    int length = 0;
    int digitsInGroup = 0;
    do {
        if (digitsInGroup == 3) {
            reversed[length++] = ',';
            digitsInGroup = 0;
        }
        reversed[length++] = (char)('0' + DivideByTen(&value));
        digitsInGroup++;
    } while (value != 0);
    for (int i = 0; i < length; i++) {
        text[i] = reversed[length - 1 - i];
    }
    text[length] = '\0';
}

void FormatThousands(HWND dialog, int controlId, DWORD value)
{
    char text[THOUSANDS_TEXT_SIZE];
    FormatThousandsText(text, value);
    SetDlgItemTextA(dialog, controlId, text);
}

void PumpMessagesFor(HWND window, DWORD duration)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        BOOL handled = PeekMessageA(&message, window, 0, 0, PM_REMOVE);
        if (handled) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= duration) {
            return;
        }
        // Sleeps until something new arrives or the time is up. Only what arrived since the
        // look above wakes it, so messages left for the thread's other windows do not keep it
        // awake. The wait's own timer ends the pause: the tick count moves in steps of about
        // 16 ms, which would stretch a short pause to the next step.
        if (!handled && MsgWaitForMultipleObjects(0, NULL, FALSE, duration - elapsed, QS_ALLINPUT) == WAIT_TIMEOUT) {
            return;
        }
    }
}
