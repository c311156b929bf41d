// The uninstaller's boxes, each titled "Uninstall" and the product name.
#pragma once

#include <windows.h>

// True when the user answers Yes to removing the product and all of its components.
BOOL ConfirmRemoval(void);

void ShowNotInstalled(void);
// The uninstaller's own record is damaged: it cannot tell what to remove.
void ShowDamaged(void);
void ShowAdministratorNeeded(void);

// The last word: the product was removed, and what became of the program folder (one of
// the PROGRAM_FOLDER_ answers), which the box names when it stayed.
void ShowRemoved(int programFolder);
