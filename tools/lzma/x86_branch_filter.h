// The x86 branch filter of LZMA payloads: the operand of every call (E8) and jump (E9) whose
// top byte is 0x00 or 0xFF, a near relative target, becomes the target's offset in the file,
// kept to bits 0 to 24 with bit 24 copied into bits 25 to 31. Calls to one function then
// repeat the same four bytes. Every E8 or E9 byte is taken for an opcode with its operand,
// rewritten or not, and the scan goes on after the operand. The installer undoes it
// (core/x86_branch_filter.h) scanning the same way: an operand that was rewritten has such a
// top byte again, one that was not has none.
#pragma once

#include <cstdint>
#include <span>

namespace lzma_pack {

// Rewrites a whole file in place; its last four bytes are never opcodes with an operand.
void apply_branch_filter(std::span<std::uint8_t> file);

// Whether a file is taken for a program the filter applies to: it begins with "MZ".
bool is_program(std::span<const std::uint8_t> file);

}  // namespace lzma_pack
