// Small routines the whole installer shares: composing and resolving paths, tidying the
// letter case of system paths, finding an extension, showing counts, and keeping a page
// responsive while long work runs. None allocates or keeps state; every caller keeps the
// result inside its own buffer.
#pragma once

#include <windows.h>

// The output holds folder, one backslash unless the folder already ends in one, and name;
// between double quotes when quote is 1.
void JoinPath(LPSTR output, LPCSTR folder, LPCSTR name, int quote);

// The output holds the path of the shortcut file programs\group\shortcut.lnk; an empty
// group puts the shortcut straight into the Programs folder.
void MakeLinkPath(LPSTR output, LPCSTR programsFolder, LPCSTR groupName, LPCSTR shortcutName);

// Capitalises the first letter and every letter after a space or backslash; lowers the
// other ASCII capitals. Other bytes are left as they are.
void PrettifyCase(LPSTR text);

// Puts the plain absolute form of the path into output, a buffer of outputSize bytes:
// "." and ".." resolved, no doubled backslashes, as the system resolves them. False when
// the system cannot resolve the path or the result would not fit.
BOOL MakePlainPath(LPSTR output, int outputSize, LPCSTR path);

// The last full stop of the name, or NULL when it has none.
LPCSTR FindExtension(LPCSTR name);

// Room for any 64-bit count with its commas: 18,446,744,073,709,551,615 and the terminator.
const int THOUSANDS_TEXT_SIZE = 27;

// The value with a comma between groups of three digits, into THOUSANDS_TEXT_SIZE bytes.
void FormatThousandsText(LPSTR text, ULONGLONG value);

// Shows the value with a comma between groups of three digits in the dialog's control.
void FormatThousands(HWND dialog, int controlId, DWORD value);

// Handles the messages of the window and its children, one per pass, until the duration
// in milliseconds has passed; between them the thread sleeps.
void PumpMessagesFor(HWND window, DWORD duration);

// True when the relative path names a place strictly below a folder, as an entry's file or a
// Start Menu group: no drive, no leading backslash, no level that is empty or only full stops,
// no forward slash.
BOOL IsPlainRelativePath(LPCSTR path);
