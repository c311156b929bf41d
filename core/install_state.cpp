// The one run-time record of the installation: texts start as "." (the recorded folder
// empty, as none), flags false, counters at 0.
#include "core/install_state.h"

#include <string.h>

// Zeros until the program starts it: a record that starts as zeros takes no room in the
// program file, where one with texts in it takes a kilobyte.
InstallStateRecord InstallState;

void StartInstallState(void)
{
    ZeroMemory(&InstallState, sizeof(InstallState));
    strcpy(InstallState.ProgramDir, ".");
    strcpy(InstallState.WindowsDir, ".");
    strcpy(InstallState.ProgramsDir, ".");
    strcpy(InstallState.GroupName, ".");
}
