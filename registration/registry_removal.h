// The installation as registration recorded it, read back, and its registry entries taken
// away again.
#pragma once

#include <windows.h>

// What LookupInstallation found.
const int INSTALLATION_FOUND = 1;    // ProgramDir and GroupName hold what was recorded
const int INSTALLATION_MISSING = 0;  // no uninstall entry, or one without a drive path X:\...
const int INSTALLATION_LOCKED = -1;  // recorded, but this user may not change the record

// Reads the product's uninstall entry: "Program Path" into ProgramDir, "Program Group" into
// GroupName (empty when missing or unusable).
int LookupInstallation(void);

// Removes what RegisterProduct wrote: the program folder under the publisher key, the
// version, each level of the version key's path that is then empty (never the top level,
// such as "Software"), and the product's uninstall entry, last, so that an interrupted
// removal can be run again.
void UnregisterProduct(void);
