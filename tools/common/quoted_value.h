// A value of the publisher's as a message quotes it. A refusal echoes what it refuses, and a
// value of megabytes would bury the message (and fill a log), so a long one shows its head and
// its length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace tools {

// How many characters of a long value a message shows.
inline constexpr std::size_t QUOTED_VALUE_ROOM = 60;
// A host path is shown whole up to the longest one the host opens (PATH_MAX): cut short, it
// would no longer say which file is meant.
inline constexpr std::size_t QUOTED_PATH_ROOM = 4096;

// A count with its thousands apart, as people read a large one: 10,485,760.
inline std::string grouped_number(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// The text between `quote`s (none when it is 0): whole up to `whole_up_to` characters, else
// its first QUOTED_VALUE_ROOM and an ellipsis, with its length after it unless `with_length`
// is false (a message that gives the length itself). A character is a UTF-8 sequence where
// the whole text is UTF-8 (paths and lines as written), else a byte (texts in
// Windows-1252), so that the cut never splits a sequence.
inline std::string quoted_value(std::string_view text, char quote = '"', bool with_length = true,
                                std::size_t whole_up_to = QUOTED_VALUE_ROOM) {
    bool utf8 = true;
    std::size_t characters = 0, cut = text.size();
    for (std::size_t at = 0; at < text.size() && utf8; ++characters) {
        char32_t code_point;
        const std::size_t length = read_utf8(text, at, code_point);
        if (length == 0) utf8 = false;
        if (characters == QUOTED_VALUE_ROOM) cut = at;
        at += length;
    }
    if (!utf8) {
        characters = text.size();
        cut = std::min(text.size(), QUOTED_VALUE_ROOM);
    }
    if (characters <= whole_up_to) cut = text.size();
    std::string out;
    if (quote) out.push_back(quote);
    out += text.substr(0, cut);
    if (cut < text.size()) out += "\xE2\x80\xA6";  // an ellipsis
    if (quote) out.push_back(quote);
    if (cut < text.size() && with_length) out += " (" + grouped_number(characters) + " characters)";
    return out;
}

// A host path as a message names it, between single quotes.
inline std::string quoted_path(std::string_view path) { return quoted_value(path, '\'', true, QUOTED_PATH_ROOM); }

}  // namespace tools
