// The files a payload is decoded into beside its destination until it is whole. No entry
// may take such a name (the build refuses one ending in ".partial"); the ones a killed run
// left are removed by the run after it, as its log names them (core/run_log.cpp), and a
// file of such a name that no log names is someone else's and stays.
#include <string.h>

#include "core/file_install.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"

// Added to the destination's name: "Sweeplux.exe.partial" beside "Sweeplux.exe". Named after
// its file, so that a later run finds exactly the ones its log says it may remove.
static const char TEMPORARY_SUFFIX[] = ".partial";
const int TEMPORARY_SUFFIX_LENGTH = sizeof(TEMPORARY_SUFFIX) - 1;

LPCSTR EntryFolder(int index)
{
    return (Manifest.Entries[index].Flags & ENTRY_TO_WINDOWS_DIR) != 0 ? InstallState.WindowsDir
                                                                       : InstallState.ProgramDir;
}

BOOL MakeTemporaryPath(LPSTR output, LPCSTR destination, int number)
{
    char suffix[16] = "";
    if (number > 0) {
        wsprintfA(suffix, ".%d", number);
    }
    strcat(suffix, TEMPORARY_SUFFIX);
    // A destination near the length Windows allows has its name shortened to make room: the
    // temporary stays in its folder, and the log names it as made.
    size_t kept = strlen(destination);
    size_t room = (size_t)INSTALL_PATH_SIZE - 1 - strlen(suffix);
    if (kept > room) {
        LPCSTR name = strrchr(destination, '\\');
        if (name == NULL || room <= (size_t)(name + 1 - destination)) {
            return FALSE;
        }
        kept = room;
    }
    memcpy(output, destination, kept);
    strcpy(output + kept, suffix);
    return TRUE;
}

BOOL IsTemporaryOf(LPCSTR name, LPCSTR fileName)
{
    char temporary[ENTRY_FILE_NAME_SIZE + TEMPORARY_SUFFIX_LENGTH];
    strcpy(temporary, fileName);
    strcat(temporary, TEMPORARY_SUFFIX);
    return SameLettersIgnoringCase(name, temporary);
}

BOOL MakeEntryPath(LPSTR output, int index, LPCSTR folder)
{
    char temporary[INSTALL_PATH_SIZE];
    if (!JoinedPathFits(folder, Manifest.Entries[index].FileName)) {
        return FALSE;
    }
    JoinPath(output, folder, Manifest.Entries[index].FileName, 0);
    return MakeTemporaryPath(temporary, output, 0);
}

BOOL ProgramFilesFit(LPCSTR programDir)
{
    for (int i = 0; i < Manifest.FileCount; i++) {
        char path[INSTALL_PATH_SIZE];
        if ((Manifest.Entries[i].Flags & ENTRY_TO_WINDOWS_DIR) == 0 && !MakeEntryPath(path, i, programDir)) {
            return FALSE;
        }
    }
    return TRUE;
}
