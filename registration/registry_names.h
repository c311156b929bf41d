// The registry keys and value names the installation writes, which the uninstaller reads
// back and removes. Literals, as the system's own headers give such names, so that each
// text is stored once however many places name it.
#pragma once

// Under HKEY_LOCAL_MACHINE: the list of programs Windows offers to remove.
#define UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
// Values of the product's subkey of UNINSTALL_KEY, in the order they are written.
#define DISPLAY_NAME_VALUE "DisplayName"
#define DISPLAY_VERSION_VALUE "DisplayVersion"
#define UNINSTALL_STRING_VALUE "UninstallString"
#define PROGRAM_PATH_VALUE "Program Path"
#define PROGRAM_GROUP_VALUE "Program Group"
#define PUBLISHER_VALUE "Publisher"
#define HELP_LINK_VALUE "HelpLink"
#define DISPLAY_ICON_VALUE "DisplayIcon"
#define URL_INFO_ABOUT_VALUE "URLInfoAbout"
#define ESTIMATED_SIZE_VALUE "EstimatedSize"  // a DWORD: kilobytes
#define NO_MODIFY_VALUE "NoModify"            // a DWORD: 1, no Change in the list of programs
#define NO_REPAIR_VALUE "NoRepair"            // a DWORD: 1, no Repair either
// The version key's one value.
#define PROGRAM_VERSION_VALUE "Program Version"
