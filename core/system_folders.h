// The folders of the system that the product's files and shortcuts go into, as the
// installer and the uninstaller both find them.
#pragma once

#include <windows.h>

// Copies the Windows directory into WindowsDir, prettified; leaves it as it is when the
// system gives none that fits.
void RecordWindowsFolder(void);

// Copies the Start Menu Programs folder into ProgramsDir, prettified, only when the shell
// supplied it; `owner` is the window the shell may ask on behalf of.
void RecordProgramsFolder(HWND owner);
