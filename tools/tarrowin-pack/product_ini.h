// Reads the product description:
//
//   [product]   name, version, tagline, publisher, web_page, support_email,
//               file_timestamp (YYYY-MM-DD HH:MM:SS[.mmm], local time);
//               optional: file_count, shortcut_count, home_page, publisher_key,
//               version_key_suffix, auto_start_value, folder_base, footer_line,
//               welcome_line, installer_name, license, codec (lzhuf or lzma)
//   [art]       optional pictures and icons: page_picture, group_picture, banner,
//               banner_band, rule, icon, shortcut_icon
//   [entry]     one section per file, in installation order: file, flags;
//               optional: resource, shortcut, source
//   [uninstaller] optional: Tarrowin's uninstaller as entry 0 (uninstaller_section.h)
//   [tree]      one section per folder whose files all become entries after the [entry]
//               list's: source; optional: to (program or windows), into, always_write
//               (yes or no), exclude (patterns with * and ?, separated by commas)
//
// Lines starting with ';' or '#' are comments; a value may be quoted to keep its outer
// spaces. Texts are UTF-8 (a byte-order mark is skipped) and become Windows-1252.
#pragma once

#include <string>

#include "product_description.h"

namespace pack {

// The keys of [art], by ArtId.
extern const char* const ART_KEYS[ART_COUNT];

// Throws PackError naming the file and line of the fault.
ProductDescription parse_product_ini(const std::string& text, const std::string& path);

// UTF-8 text in Windows-1252; throws PackError naming a character it cannot hold.
std::string to_windows1252(const std::string& utf8, const std::string& path, int line);

}  // namespace pack
