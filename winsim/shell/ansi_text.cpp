#include "shell/ansi_text.h"

#include <cstdint>
#include <optional>

#include "machine/code_page.h"

namespace winsim::shell {

namespace {

char16_t wide_of(unsigned char byte) { return machine::ansi_to_unicode(byte); }

bool byte_of(char16_t wide, char& byte) {
    std::optional<unsigned char> ansi = machine::unicode_to_ansi(wide);
    if (ansi) byte = static_cast<char>(*ansi);
    return ansi.has_value();
}

}  // namespace

std::u16string widen(std::string_view ansi) {
    std::u16string wide;
    wide.reserve(ansi.size());
    for (char c : ansi) wide.push_back(wide_of(static_cast<unsigned char>(c)));
    return wide;
}

std::string narrow(std::u16string_view wide) {
    std::string ansi;
    ansi.reserve(wide.size());
    for (char16_t w : wide) {
        char byte;
        ansi.push_back(byte_of(w, byte) ? byte : '?');
    }
    return ansi;
}

}  // namespace winsim::shell
