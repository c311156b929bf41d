// Texts of the build that name the publisher or the product beside the record. They are
// separate texts, not formed from the record at run time: the build writes them from the
// product description into the record's resource, in fields of the widths below, and the
// program reads them with the record at start.
#pragma once

const int PUBLISHER_KEY_SIZE = 128;       // registry key under HKEY_LOCAL_MACHINE
const int VERSION_KEY_SUFFIX_SIZE = 128;  // appended to the publisher key
const int AUTO_START_VALUE_SIZE = 64;     // value name removed from the Run keys
const int FOLDER_BASE_SIZE = 200;         // the proposed program folder is this and the product name
const int SUPPORT_EMAIL_SIZE = 64;        // quoted by the abort and farewell messages
const int HOME_PAGE_SIZE = 64;            // quoted by the farewell message
// The installer's own name: the title of every message box, the welcome page's caption
// and name line, the backdrop's window text and the heading of its step list. The build
// holds it to its width in each of those places.
const int INSTALLER_NAME_SIZE = 64;

extern char PublisherKey[PUBLISHER_KEY_SIZE];
extern char VersionKeySuffix[VERSION_KEY_SUFFIX_SIZE];
extern char AutoStartValue[AUTO_START_VALUE_SIZE];
extern char ProgramFolderBase[FOLDER_BASE_SIZE];
extern char SupportEmail[SUPPORT_EMAIL_SIZE];
extern char HomePage[HOME_PAGE_SIZE];
extern char InstallerName[INSTALLER_NAME_SIZE];
