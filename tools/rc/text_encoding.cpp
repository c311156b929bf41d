#include "text_encoding.h"

#include "common/windows1252.h"

namespace rc {

std::u16string windows1252_to_utf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(static_cast<char16_t>(tools::windows1252_code_point(c)));
    return out;
}

}  // namespace rc
