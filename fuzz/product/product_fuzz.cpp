// Any bytes as product.ini, read and checked the way the packing tool does before it packs
// anything: either a description that meets every rule, or a PackError that names the file
// and a line of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "build_texts.h"
#include "manifest_checks.h"
#include "pack_error.h"
#include "product_ini.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz_support::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        pack::ProductDescription product = pack::parse_product_ini(text, "product.ini");
        std::vector<std::string> warnings;
        pack::settle_counts(product, warnings);
        pack::check_description(product);
        pack::make_build_texts(product);
    } catch (const pack::PackError& e) {
        const long line = fuzz_support::line_named(e.what(), "product.ini");
        require(line >= 0 && line <= fuzz_support::lines_of(text));
    }
    return 0;
}
