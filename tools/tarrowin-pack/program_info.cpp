#include "program_info.h"

#include <algorithm>
#include <cctype>

namespace pack {

std::string version_parts(const std::string& version) {
    std::string parts;
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        unsigned long value = 0;
        while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at]))) {
            value = std::min(value * 10 + static_cast<unsigned long>(version[at] - '0'), 65535ul);
            ++at;
        }
        // Whatever follows the digits of a part, up to the next full stop, is no number.
        while (at < version.size() && version[at] != '.') ++at;
        if (at < version.size()) ++at;
        parts += (part ? "," : "") + std::to_string(value);
    }
    return parts;
}

std::string program_info_macros(const ProductDescription& p, std::string (*quote)(const std::string&)) {
    return "#define PRODUCT_NAME_TEXT " + quote(p.name.text) + "\n" +
           "#define PRODUCT_VERSION_TEXT " + quote(p.version.text) + "\n" +
           "#define PRODUCT_PUBLISHER_TEXT " + quote(p.publisher.text) + "\n" +
           "#define PRODUCT_VERSION_PARTS " + version_parts(p.version.text) + "\n" +
           "#define SETUP_DESCRIPTION " + quote(p.name.text + " Setup") + "\n" +
           "#define UNINSTALL_DESCRIPTION " + quote(p.name.text + " Uninstall") + "\n";
}

}  // namespace pack
