// The clean-out of an installation that left a log: the earlier version's files that this
// version does not write again, and only those still as they were installed.
#include "core/file_install.h"
#include "core/install_log.h"

void ClearPreviousFiles(void)
{
    DWORD cursor = 0;
    LogRecord record;
    while (NextLogRecord(&cursor, &record)) {
        char path[INSTALL_PATH_SIZE];
        // Shortcuts stay for the uninstaller (the shortcut page replaces those it makes
        // again); files on the keep list stay, as without a log.
        if (record.Kind == LOGGED_FOLDER || record.Base == IN_PROGRAMS_DIR || !MakeLoggedPath(path, &record)) {
            continue;
        }
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
            DropLogRecord(&record);
        } else if (ShouldDeleteFile(record.Path) && IsAsLogged(path, &record)) {
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            if (DeleteFileA(path)) {
                DropLogRecord(&record);
            }
        }
    }
}
