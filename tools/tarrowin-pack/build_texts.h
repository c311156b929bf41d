// The texts of the build beside the record: the registry names, the base of the proposed
// program folder, the addresses the messages quote, the lines of two pages and the
// installer's own name. Each has its key in the description; an absent one is made from
// the record.
#pragma once

#include "product_description.h"

namespace pack {

struct BuildTexts {
    TextValue publisher_key;       // "Software\" and the publisher
    TextValue version_key_suffix;  // "\Programs\", the product name, "\Current Version"
    TextValue auto_start_value;    // the product name and the version's part before its first '.'
    TextValue folder_base;         // "C:\" and the publisher
    TextValue support_email;
    TextValue home_page;     // the web page
    TextValue footer_line;   // "stop by the ", the publisher, " home page at"
    TextValue welcome_line;  // "The Friendly Installation Wizard"
    TextValue installer_name;  // "Tarrowin"
};

// The room in pixels of the page font (see page_font.h) of the one-line texts the pages
// show, as the templates in resources/tarrowin.rc size their labels.
const int WELCOME_LINE_ROOM = 183;  // the welcome page's name text: 122 dialog units
const int FOOTER_LINE_ROOM = 285;   // inside the installing page's sunken footer: 191 dialog units

// Throws PackError "<file>:<line>: <rule>: <detail>" for a text that breaks its rule,
// naming the key (and, for a default, the value it was made from).
BuildTexts make_build_texts(const ProductDescription& product);

}  // namespace pack
