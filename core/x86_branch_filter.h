// The x86 branch filter of LZMA payloads, undone. Before compression the build rewrote the
// 32-bit operand of every call (E8) and jump (E9) in a program whose top byte is 0x00 or
// 0xFF, a near relative target, as the target's offset in the file: calls to one function
// then repeat the same four bytes, which compress well. The rewritten value keeps bits 0 to
// 24 of the offset and copies bit 24 into bits 25 to 31, so it has such a top byte again and
// the rewriting can be undone without a mark. Every E8 or E9 byte is taken for an opcode with
// its operand, rewritten or not, and the scan goes on after the operand: so no rewriting
// reaches into bytes an earlier opcode's choice looked at, and both directions see the same
// bytes when they choose.
#pragma once

#include <windows.h>

// An opcode and its operand.
const DWORD BRANCH_INSTRUCTION_SIZE = 5;

// Restores the operands in bytes[0, count), which hold the file's bytes from offset
// `fileOffset` on, scanning from index `start`. Answers the first index it has not
// examined: an opcode whose operand is not all there yet, or `count`. The last four bytes
// of a file are never opcodes with an operand.
DWORD RestoreBranchTargets(BYTE* bytes, DWORD start, DWORD count, DWORD fileOffset);
