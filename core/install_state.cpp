// The one run-time record of the installation: texts start as "." (the recorded folder
// empty, as none), flags false, counters at 0.
#include "core/install_state.h"

InstallStateRecord InstallState = {
    ".",    // ProgramDir
    "",     // PreviousProgramDir
    FALSE,  // PreviousDirBelongsToUser
    FALSE,  // ProgramDirBelongsToUser
    ".",    // WindowsDir
    ".",    // ProgramsDir
    ".",    // GroupName
    0,      // TotalBytes
    0,      // DoneBytes
    0,      // HalfPercent
};
