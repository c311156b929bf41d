// A publisher's description is outside input: any bytes must give a description or a
// message, never a crash, a hang or a bad read.
#include <cstdint>
#include <string>
#include <vector>

#include "build_texts.h"
#include "manifest_checks.h"
#include "pack_error.h"
#include "product_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        pack::ProductDescription product = pack::parse_product_ini(text, "fuzz.ini");
        std::vector<std::string> warnings;
        pack::settle_counts(product, warnings);
        pack::check_description(product);
        pack::make_build_texts(product);
    } catch (const pack::PackError&) {
    }
    return 0;
}
