// The Windows and Start Menu Programs folders, found once and kept in InstallState.
#include "core/system_folders.h"

#include <string.h>

#include <shlobj.h>

#include "core/install_state.h"
#include "core/path_helpers.h"

void RecordProgramsFolder(HWND owner) {
    LPITEMIDLIST programs;
    char path[MAX_PATH];
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_PROGRAMS, &programs))) return;
    if (SHGetPathFromIDListA(programs, path) && (int)strlen(path) < STATE_DIR_SIZE) {
        strcpy(InstallState.ProgramsDir, path);
        PrettifyCase(InstallState.ProgramsDir);
    }
    CoTaskMemFree(programs);
}

void RecordWindowsFolder(void) {
    char path[MAX_PATH];
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= STATE_DIR_SIZE) return;
    strcpy(InstallState.WindowsDir, path);
    PrettifyCase(InstallState.WindowsDir);
}
