// The shortcut page: creates the Start Menu group and one shell link per shortcut entry.
#pragma once

#include <windows.h>

#include "core/install_state.h"
#include "core/manifest.h"

// A folder of InstallState, a backslash, and a file name or a group name.
const int TARGET_PATH_SIZE = STATE_DIR_SIZE + ENTRY_FILE_NAME_SIZE;
const int GROUP_PATH_SIZE = STATE_DIR_SIZE + GROUP_NAME_SIZE;
// The group folder, a backslash, the shortcut name and ".lnk".
const int LINK_PATH_SIZE = GROUP_PATH_SIZE + ENTRY_SHORTCUT_NAME_SIZE + 5;

INT_PTR CALLBACK ShortcutsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CreateShortcuts(HWND page);
void CreateShellLink(const char* target, const char* workingFolder, const char* linkFile,
                     const char* description);
