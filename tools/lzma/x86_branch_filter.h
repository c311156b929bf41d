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

// Rewrites the operands in `bytes`, which hold a file's bytes from `file_offset` on, scanning
// from index `start`. Answers the first index it has not examined: an opcode whose operand
// is not all there yet, or the end. The last four bytes of a file are never opcodes with an
// operand.
std::size_t apply_branch_filter(std::span<std::uint8_t> bytes, std::size_t start, std::uint64_t file_offset);

// A whole file in place.
void apply_branch_filter(std::span<std::uint8_t> file);

// Whether a file is taken for a program the filter applies to: it begins with "MZ".
bool is_program(std::span<const std::uint8_t> file);

}  // namespace lzma_pack
