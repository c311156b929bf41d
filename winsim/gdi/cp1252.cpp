#include "gdi/cp1252.h"

#include "machine/code_page.h"

namespace winsim::gdi {

char32_t cp1252_to_unicode(unsigned char byte) { return machine::ansi_to_unicode(byte); }

}  // namespace winsim::gdi
