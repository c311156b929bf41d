#include "registration/registry_names.h"

const char UNINSTALL_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char DISPLAY_NAME_VALUE[] = "DisplayName";
const char DISPLAY_VERSION_VALUE[] = "DisplayVersion";
const char UNINSTALL_STRING_VALUE[] = "UninstallString";
const char PROGRAM_PATH_VALUE[] = "Program Path";
const char PROGRAM_GROUP_VALUE[] = "Program Group";
const char PUBLISHER_VALUE[] = "Publisher";
const char HELP_LINK_VALUE[] = "HelpLink";
const char PROGRAM_VERSION_VALUE[] = "Program Version";
