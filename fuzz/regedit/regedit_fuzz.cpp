// Any bytes either fail with a line number inside the text, or give a tree that writes out
// and reads back equal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "registry/regedit_format.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace winsim::registry;
    using fuzz_support::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegeditParse first = parse_regedit(text, "HKEY_LOCAL_MACHINE");
    if (!first.root) {
        // An empty text is reported at its first line.
        require(first.error_line >= 1 && first.error_line <= std::max(1L, fuzz_support::lines_of(text)));
        require(!first.error.empty());
        return 0;
    }
    RegeditParse second = parse_regedit(format_regedit(*first.root), "HKEY_LOCAL_MACHINE");
    require(second.root && *second.root == *first.root);
    return 0;
}
