// The cross linker's own program, without resources, made while the tree builds
// (tiny_program.c): what the writer is for. Empty where the cross compiler is missing, and
// then fixture_missing() says what to install.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pe_test {

inline std::string fixture_missing() { return TARROWIN_PE_FIXTURE_MISSING; }

inline std::string fixture_path() { return TARROWIN_PE_FIXTURE; }

inline std::vector<std::uint8_t> fixture_program() {
    std::ifstream in(fixture_path(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pe_test
