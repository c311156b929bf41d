// The x86 branch filter's inverse: rewritten targets back to relative ones.
#include "core/x86_branch_filter.h"

const BYTE CALL_OPCODE = 0xE8;
const BYTE JUMP_OPCODE = 0xE9;
const DWORD OFFSET_MASK = 0x01FFFFFF;  // bits 0 to 24 of a rewritten value carry it

// Bits 25 to 31 become copies of bit 24, so that the top byte is 0x00 or 0xFF.
static inline DWORD SpreadBit24(DWORD value)
{
    value &= OFFSET_MASK;
    return (value & 0x01000000) != 0 ? value | ~OFFSET_MASK : value;
}

DWORD RestoreBranchTargets(BYTE* bytes, DWORD start, DWORD count, DWORD fileOffset)
{
    DWORD i = start;
    while (i + BRANCH_INSTRUCTION_SIZE <= count) {
        if (bytes[i] != CALL_OPCODE && bytes[i] != JUMP_OPCODE) {
            i++;
            continue;
        }
        BYTE* operand = bytes + i + 1;
        i += BRANCH_INSTRUCTION_SIZE;
        if (operand[3] != 0x00 && operand[3] != 0xFF) continue;
        DWORD target = operand[0] | ((DWORD)operand[1] << 8) | ((DWORD)operand[2] << 16) | ((DWORD)operand[3] << 24);
        // The build added the offset of the next instruction; both sides count modulo 2^25.
        DWORD relative = SpreadBit24(target - (fileOffset + i));
        operand[0] = (BYTE)relative;
        operand[1] = (BYTE)(relative >> 8);
        operand[2] = (BYTE)(relative >> 16);
        operand[3] = (BYTE)(relative >> 24);
    }
    return i;
}
