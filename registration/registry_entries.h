// What the installation leaves in the registry, and the folder an earlier one recorded.
#pragma once

#include <windows.h>

#include "core/manifest.h"
#include "core/product_texts.h"

// The size of the buffer LookupPreviousProgramDir fills.
const int PREVIOUS_DIR_SIZE = 260;

// Records the program folder, the version and the uninstall entry, and removes the
// product's auto-start value from the Run keys. Each step that cannot open its key is
// passed over; nothing is reported.
void RegisterProduct(void);

// Fills the buffer of PREVIOUS_DIR_SIZE bytes with the program folder that an earlier
// installation recorded; false when there is none, it is not a string, or it does not fit.
BOOL LookupPreviousProgramDir(LPSTR buffer);

// The version key below HKEY_LOCAL_MACHINE: the publisher key and the version key suffix.
const int VERSION_KEY_SIZE = PUBLISHER_KEY_SIZE + VERSION_KEY_SUFFIX_SIZE;
void MakeVersionKeyPath(LPSTR path);

// Reads a REG_SZ value into the buffer of bufferSize bytes, always ended by its terminator;
// false when it is missing, is no string or does not fit.
BOOL ReadTextValue(HKEY key, LPCSTR name, LPSTR buffer, DWORD bufferSize);

// Deletes one value of an existing key; a missing key or value is no error.
void DeleteKeyValue(HKEY root, LPCSTR path, LPCSTR name);

// Beside the recorded folder, named after the product: 1 when the folder held files of the
// user's own before the product was first installed into it, 0 when it did not.
static const char USER_FOLDER_SUFFIX[] = " User Folder";
const int USER_FOLDER_VALUE_SIZE = PRODUCT_NAME_SIZE + sizeof(USER_FOLDER_SUFFIX) - 1;
void MakeUserFolderValueName(LPSTR name);

// False only when the earlier installation recorded, exactly as RegisterProduct writes it,
// that its folder held nothing of the user's before the product was first installed into
// it. Anything else (the value missing, of another type or size, or not 0) answers true:
// doubt leaves the folder the user's, and the user's folder is never emptied.
BOOL LookupPreviousDirBelongsToUser(void);
