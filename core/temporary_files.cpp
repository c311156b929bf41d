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
    char numbered[8] = "";
    if (number > 0) {
        wsprintfA(numbered, ".%d", number);
    }
    size_t length = strlen(destination);
    if (length + strlen(numbered) + TEMPORARY_SUFFIX_LENGTH >= (size_t)INSTALL_PATH_SIZE) {
        return FALSE;
    }
    strcpy(output, destination);
    strcat(output, numbered);
    strcat(output, TEMPORARY_SUFFIX);
    return TRUE;
}

BOOL IsTemporaryOf(LPCSTR name, LPCSTR fileName)
{
    char temporary[ENTRY_FILE_NAME_SIZE + TEMPORARY_SUFFIX_LENGTH];
    strcpy(temporary, fileName);
    strcat(temporary, TEMPORARY_SUFFIX);
    return SameLettersIgnoringCase(name, temporary);
}
