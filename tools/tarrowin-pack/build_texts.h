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
    TextValue folder_base;         // "{ProgramFiles}\" and the publisher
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
// The licence page's text box is 298 dialog units wide (447 pixels at 6 pixels to 4 units);
// inside its sunken edge (2 pixels a side), beside its vertical scroll bar (16) and within
// the edit control's margins (1 pixel a side), a line has 425. The build wraps the licence's
// lines to it.
const int LICENSE_LINE_ROOM = 447 - 2 * 2 - 16 - 2 * 1;

// The installer's name is measured where it has the least room: in the welcome page's name
// line ("NAME For Windows", the page font, WELCOME_LINE_ROOM) and in the heading of the
// backdrop's list of steps ("NAME:", the system font, from 10 pixels into the 150-pixel panel
// to its edge). The welcome page's caption has 248 pixels (its 168 dialog units less 2 pixels
// at either end of the bar), and no letter of the caption font is wider than the system
// font's, so a name the heading holds fits the caption; the message boxes it titles grow to
// their titles. The pages' labels test holds winsim's fonts and the pages to all of this.
const int STEP_HEADING_ROOM = 150 - 10;

// Throws PackError "<file>:<line>: <rule>: <detail>" for a text that breaks its rule,
// naming the key (and, for a default, the value it was made from).
BuildTexts make_build_texts(const ProductDescription& product);

}  // namespace pack
