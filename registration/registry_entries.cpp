// The registry values of the installation, written once after the shortcuts exist, and
// the look-up of an earlier installation's folder.
#include "registration/registry_entries.h"

#include <string.h>

#include "core/file_install.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "core/path_helpers.h"
#include "core/product_texts.h"
#include "registration/registry_names.h"

static const char MACHINE_RUN_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
static const char SERVICES_RUN_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
static const char USER_RUN_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

const int DISPLAY_VERSION_SIZE = 1 + PRODUCT_VERSION_SIZE;  // "v" and the version
// Room for the longest folder of the state, a backslash and the longest file name.
const int UNINSTALL_COMMAND_SIZE = STATE_DIR_SIZE + ENTRY_FILE_NAME_SIZE;

// Stores text as a REG_SZ value with its terminator.
static void SetTextValue(HKEY key, LPCSTR name, LPCSTR text)
{
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)(strlen(text) + 1));
}

static void SetNumberValue(HKEY key, LPCSTR name, DWORD number)
{
    RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&number, sizeof(number));
}

// Creates the key below HKEY_LOCAL_MACHINE if absent, with every missing level.
static BOOL CreateMachineKey(LPCSTR path, HKEY* key)
{
    DWORD disposition;
    return RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, (LPSTR)"", REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, NULL, key, &disposition) == ERROR_SUCCESS;
}

void MakeUserFolderValueName(LPSTR name)
{
    strcpy(name, Manifest.ProductName);
    strcat(name, USER_FOLDER_SUFFIX);
}

static void RecordProgramDir(void)
{
    HKEY key;
    if (!CreateMachineKey(PublisherKey, &key)) {
        return;
    }
    SetTextValue(key, Manifest.ProductName, InstallState.ProgramDir);
    char userFolderName[USER_FOLDER_VALUE_SIZE];
    MakeUserFolderValueName(userFolderName);
    SetNumberValue(key, userFolderName, InstallState.ProgramDirBelongsToUser ? 1 : 0);
    RegCloseKey(key);
}

void MakeVersionKeyPath(LPSTR path)
{
    strcpy(path, PublisherKey);
    strcat(path, VersionKeySuffix);
}

static void RecordVersion(void)
{
    char path[VERSION_KEY_SIZE];
    MakeVersionKeyPath(path);
    HKEY key;
    if (!CreateMachineKey(path, &key)) {
        return;
    }
    SetTextValue(key, PROGRAM_VERSION_VALUE, Manifest.ProductVersion);
    RegCloseKey(key);
}

// The installed file whose icon Windows shows beside the product: the entry the build
// flagged, else the uninstaller.
static void MakeDisplayIconPath(LPSTR path)
{
    int icon = 0;
    for (int i = 0; i < Manifest.FileCount; i++) {
        if (Manifest.Entries[i].Flags & ENTRY_DISPLAY_ICON) {
            icon = i;
        }
    }
    JoinPath(path, EntryFolder(icon), Manifest.Entries[icon].FileName, 0);
}

// The product's entry in the list of programs Windows offers to remove; written only
// where that list already exists. Its size is the installed bytes in kilobytes, rounded up;
// the product can neither be changed nor repaired from that list.
static void RecordUninstallEntry(void)
{
    HKEY uninstallKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, 0, KEY_ALL_ACCESS, &uninstallKey) !=
        ERROR_SUCCESS) {
        return;
    }
    HKEY productKey;
    DWORD disposition;
    if (RegCreateKeyExA(uninstallKey, Manifest.ProductName, 0, (LPSTR)"", REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, NULL, &productKey, &disposition) == ERROR_SUCCESS) {
        char displayVersion[DISPLAY_VERSION_SIZE];
        displayVersion[0] = 'v';
        strcpy(displayVersion + 1, Manifest.ProductVersion);
        char uninstallCommand[UNINSTALL_COMMAND_SIZE];
        JoinPath(uninstallCommand, InstallState.WindowsDir, Manifest.Entries[0].FileName, 0);

        SetTextValue(productKey, DISPLAY_NAME_VALUE, Manifest.ProductName);
        SetTextValue(productKey, DISPLAY_VERSION_VALUE, displayVersion);
        SetTextValue(productKey, UNINSTALL_STRING_VALUE, uninstallCommand);
        SetTextValue(productKey, PROGRAM_PATH_VALUE, InstallState.ProgramDir);
        SetTextValue(productKey, PROGRAM_GROUP_VALUE, InstallState.GroupName);
        SetTextValue(productKey, PUBLISHER_VALUE, Manifest.PublisherName);
        SetTextValue(productKey, HELP_LINK_VALUE, Manifest.WebPage);
        char iconPath[UNINSTALL_COMMAND_SIZE];
        MakeDisplayIconPath(iconPath);
        SetTextValue(productKey, DISPLAY_ICON_VALUE, iconPath);
        SetTextValue(productKey, URL_INFO_ABOUT_VALUE, Manifest.WebPage);
        DWORD bytes = InstallState.TotalBytes;
        SetNumberValue(productKey, ESTIMATED_SIZE_VALUE, bytes / 1024 + (bytes % 1024 != 0));
        SetNumberValue(productKey, NO_MODIFY_VALUE, 1);
        SetNumberValue(productKey, NO_REPAIR_VALUE, 1);
        RegCloseKey(productKey);
    }
    RegCloseKey(uninstallKey);
}

void DeleteKeyValue(HKEY root, LPCSTR path, LPCSTR name)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return;
    }
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// Deletes the product's auto-start value from one Run key; a missing key or value is fine.
static void RemoveAutoStart(HKEY root, LPCSTR path)
{
    DeleteKeyValue(root, path, AutoStartValue);
}

void RegisterProduct(void)
{
    RecordProgramDir();
    RecordVersion();
    RecordUninstallEntry();
    RemoveAutoStart(HKEY_LOCAL_MACHINE, MACHINE_RUN_KEY);
    RemoveAutoStart(HKEY_LOCAL_MACHINE, SERVICES_RUN_KEY);
    RemoveAutoStart(HKEY_CURRENT_USER, USER_RUN_KEY);
}

BOOL ReadTextValue(HKEY key, LPCSTR name, LPSTR buffer, DWORD bufferSize)
{
    DWORD size = bufferSize;
    DWORD type = REG_NONE;
    LONG status = RegQueryValueExA(key, name, NULL, &type, (LPBYTE)buffer, &size);
    // Only a string is a text: binary data that happens to read as one is not.
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        return FALSE;
    }
    // Data stored without its terminator is a text only if the terminator still fits.
    if (size == 0 || buffer[size - 1] != '\0') {
        if (size >= bufferSize) {
            return FALSE;
        }
        buffer[size] = '\0';
    }
    return TRUE;
}

BOOL LookupPreviousProgramDir(LPSTR buffer)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, PublisherKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return FALSE;
    }
    BOOL found = ReadTextValue(key, Manifest.ProductName, buffer, PREVIOUS_DIR_SIZE);
    RegCloseKey(key);
    return found;
}

BOOL LookupPreviousDirBelongsToUser(void)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, PublisherKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return TRUE;
    }
    char userFolderName[USER_FOLDER_VALUE_SIZE];
    MakeUserFolderValueName(userFolderName);
    DWORD belongsToUser = 0;
    DWORD size = sizeof(belongsToUser);
    DWORD type = REG_NONE;
    LONG status = RegQueryValueExA(key, userFolderName, NULL, &type, (LPBYTE)&belongsToUser, &size);
    RegCloseKey(key);
    // Only the value the installer writes for its own folder makes the folder the product's:
    // a damaged or missing one leaves it the user's, which is never emptied.
    return status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(belongsToUser) || belongsToUser != 0;
}
