// What the two programs say of themselves in their version resource: the product's name,
// version and publisher, and what each program is, as macros of the resource header.
#pragma once

#include <string>

#include "product_description.h"

namespace pack {

// The version's numbers for the fixed part of the version resource: up to four groups of
// digits, each led by the digits of a part between full stops ("3.06" is 3,6,0,0; "2.4.1b"
// is 2,4,1,0), each at most 65535.
std::string version_parts(const std::string& version);

// The #define lines of PRODUCT_NAME_TEXT, PRODUCT_VERSION_TEXT, PRODUCT_PUBLISHER_TEXT,
// PRODUCT_VERSION_PARTS, SETUP_DESCRIPTION ("<name> Setup") and UNINSTALL_DESCRIPTION
// ("<name> Uninstall"); `quote` writes a text of the resource script.
std::string program_info_macros(const ProductDescription& product, std::string (*quote)(const std::string&));

}  // namespace pack
