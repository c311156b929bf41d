// The uninstaller's boxes, each titled "Uninstall" and the product name.
#pragma once

#include <windows.h>

// True when the user answers Yes to removing the product and all of its components.
BOOL ConfirmRemoval(void);

void ShowNotInstalled(void);
// The uninstaller's own record is damaged: it cannot tell what to remove.
void ShowDamaged(void);
void ShowAdministratorNeeded(void);

// The last word after a removal that took the uninstall entry away: the product was
// removed, or its program folder was not found; what was kept, and where.
void ShowRemoved(void);

// The last word when files of the product stay and so does the uninstall entry: which
// could not be removed, or the folder that was left alone, and why.
void ShowNotRemoved(void);
