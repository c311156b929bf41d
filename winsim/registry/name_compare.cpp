#include "registry/name_compare.h"

#include "machine/code_page.h"

namespace winsim::registry {

bool names_equal(std::string_view a, std::string_view b) { return machine::ansi_iequal(a, b); }

bool NameLess::operator()(std::string_view a, std::string_view b) const { return machine::ansi_icompare(a, b) < 0; }

}  // namespace winsim::registry
