// What a signing command wrote, held to what signing is: the program that went in, byte for
// byte, with a certificate table appended and named by its header (and the header's checksum
// made anew), nothing else. A command that truncates, rewrites or replaces the program, or
// writes a table the loader cannot walk, stops the build before its output is shipped or packed.
#pragma once

#include <string>

namespace build {

// Throws BuildError naming `command` and what it wrote unless `signed_program` is `program`
// plus a well-formed signature.
void check_signed_program(const std::string& program, const std::string& signed_program, const std::string& command);

}  // namespace build
