// The registry keys and value names the installation writes, which the uninstaller reads
// back and removes.
#pragma once

// Under HKEY_LOCAL_MACHINE: the list of programs Windows offers to remove.
extern const char UNINSTALL_KEY[];
// Values of the product's subkey of UNINSTALL_KEY, in the order they are written.
extern const char DISPLAY_NAME_VALUE[];
extern const char DISPLAY_VERSION_VALUE[];
extern const char UNINSTALL_STRING_VALUE[];
extern const char PROGRAM_PATH_VALUE[];
extern const char PROGRAM_GROUP_VALUE[];
extern const char PUBLISHER_VALUE[];
extern const char HELP_LINK_VALUE[];
// The version key's one value.
extern const char PROGRAM_VERSION_VALUE[];
