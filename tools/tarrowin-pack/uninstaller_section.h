// The description's [uninstaller] section: with it, entry 0 is Tarrowin's own uninstaller,
// which tarrowin-build makes for the product, and the [entry] list describes entries 1
// onwards.
//
//   [uninstaller]
//   file = Qmremove.exe     its name in the Windows folder (required)
//   shortcut = Uninstall    its shortcut's name; "-" for none (default "Uninstall")
#pragma once

#include <string>

#include "product_description.h"

namespace pack {

// The resource that carries the uninstaller.
inline const char* const UNINSTALLER_RESOURCE = "UNINSTALL";

// One key of the section; throws PackError naming the line of an unknown key.
void read_uninstaller_key(ProductDescription& product, const std::string& key, const std::string& value, int line);

// Once the whole description is read: puts the uninstaller in front of the entries, with
// ENTRY_TO_WINDOWS_DIR | ENTRY_ALWAYS_WRITE, and numbers the default resource names of the
// others from 1. Throws PackError for a section without `file`, or an uninstaller without a
// shortcut while entries after it name theirs (only leading entries get one).
void add_uninstaller_entry(ProductDescription& product);

}  // namespace pack
