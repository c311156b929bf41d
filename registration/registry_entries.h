// What the installation leaves in the registry, and the folder an earlier one recorded.
#pragma once

#include <windows.h>

// The size of the buffer LookupPreviousProgramDir fills.
const int PREVIOUS_DIR_SIZE = 260;

// Records the program folder, the version and the uninstall entry, and removes the
// product's auto-start value from the Run keys. Each step that cannot open its key is
// passed over; nothing is reported.
void RegisterProduct(void);

// Fills the buffer of PREVIOUS_DIR_SIZE bytes with the program folder that an earlier
// installation recorded; false when there is none, it is not a string, or it does not fit.
BOOL LookupPreviousProgramDir(LPSTR buffer);

// True when the earlier installation recorded that its folder held files of the user's own
// before the product was first installed into it. An installation that recorded nothing
// about it (one made before this was recorded) answers false: its folder was the product's.
BOOL LookupPreviousDirBelongsToUser(void);
