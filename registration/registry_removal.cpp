// Reading the uninstall entry back and removing the installation's registry entries.
#include "registration/registry_removal.h"

#include <string.h>

#include "core/file_install.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/product_texts.h"
#include "registration/registry_entries.h"
#include "registration/registry_names.h"

// The uninstall key, a backslash (where the key's terminator was counted) and the product name.
const int PRODUCT_ENTRY_KEY_SIZE = sizeof(UNINSTALL_KEY) + PRODUCT_NAME_SIZE;

static void MakeProductEntryPath(LPSTR path)
{
    strcpy(path, UNINSTALL_KEY);
    strcat(path, "\\");
    strcat(path, Manifest.ProductName);
}

// True when a key below HKEY_LOCAL_MACHINE exists, whatever this user may do with it.
static BOOL MachineKeyExists(LPCSTR path)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return FALSE;
    }
    RegCloseKey(key);
    return TRUE;
}

int LookupInstallation(void)
{
    char path[PRODUCT_ENTRY_KEY_SIZE];
    MakeProductEntryPath(path);
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key);
    if (status == ERROR_ACCESS_DENIED && MachineKeyExists(path)) {
        return INSTALLATION_LOCKED;
    }
    if (status != ERROR_SUCCESS) {
        return INSTALLATION_MISSING;
    }
    BOOL found = ReadTextValue(key, PROGRAM_PATH_VALUE, InstallState.ProgramDir, STATE_DIR_SIZE) &&
                 IsDriveLetterPath(InstallState.ProgramDir);
    if (!ReadTextValue(key, PROGRAM_GROUP_VALUE, InstallState.GroupName, GROUP_NAME_SIZE)) {
        InstallState.GroupName[0] = '\0';
    }
    RegCloseKey(key);
    return found ? INSTALLATION_FOUND : INSTALLATION_MISSING;
}

// Deletes the key below HKEY_LOCAL_MACHINE when it holds neither values nor subkeys.
static void DeleteKeyIfEmpty(LPCSTR path)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    DWORD subkeys = 1;
    DWORD values = 1;
    LONG status = RegQueryInfoKeyA(key, NULL, NULL, NULL, &subkeys, NULL, NULL, &values, NULL, NULL, NULL, NULL);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && subkeys == 0 && values == 0) {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
    }
}

// From the version key up to the publisher key, each level that is empty once the
// installation's values are gone; never the top level (such as "Software").
static void DeleteEmptyVersionLevels(void)
{
    char path[VERSION_KEY_SIZE];
    MakeVersionKeyPath(path);
    for (;;) {
        LPSTR lastBackslash = strrchr(path, '\\');
        if (lastBackslash == NULL) {
            return;
        }
        DeleteKeyIfEmpty(path);
        *lastBackslash = '\0';
    }
}

void UnregisterProduct(void)
{
    DeleteKeyValue(HKEY_LOCAL_MACHINE, PublisherKey, Manifest.ProductName);
    char userFolderName[USER_FOLDER_VALUE_SIZE];
    MakeUserFolderValueName(userFolderName);
    DeleteKeyValue(HKEY_LOCAL_MACHINE, PublisherKey, userFolderName);
    char versionKey[VERSION_KEY_SIZE];
    MakeVersionKeyPath(versionKey);
    DeleteKeyValue(HKEY_LOCAL_MACHINE, versionKey, PROGRAM_VERSION_VALUE);
    DeleteEmptyVersionLevels();

    HKEY uninstallKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, 0, KEY_ALL_ACCESS, &uninstallKey) == ERROR_SUCCESS) {
        RegDeleteKeyA(uninstallKey, Manifest.ProductName);
        RegCloseKey(uninstallKey);
    }
}
