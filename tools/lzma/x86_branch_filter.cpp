#include "x86_branch_filter.h"

namespace lzma_pack {

namespace {

constexpr std::size_t instruction_size = 5;  // the opcode and its 32-bit operand
constexpr std::uint32_t offset_mask = 0x01FFFFFF;

bool is_branch(std::uint8_t opcode) { return opcode == 0xE8 || opcode == 0xE9; }

// Bits 25 to 31 become copies of bit 24.
std::uint32_t spread_bit24(std::uint32_t value) {
    value &= offset_mask;
    return (value & 0x01000000) != 0 ? value | ~offset_mask : value;
}

}  // namespace

std::size_t apply_branch_filter(std::span<std::uint8_t> bytes, std::size_t start, std::uint64_t file_offset) {
    std::size_t i = start;
    while (i + instruction_size <= bytes.size()) {
        if (!is_branch(bytes[i])) {
            ++i;
            continue;
        }
        std::uint8_t* operand = bytes.data() + i + 1;
        i += instruction_size;
        if (operand[3] != 0x00 && operand[3] != 0xFF) continue;
        const std::uint32_t relative = std::uint32_t(operand[0]) | (std::uint32_t(operand[1]) << 8) |
                                       (std::uint32_t(operand[2]) << 16) | (std::uint32_t(operand[3]) << 24);
        // The target is counted from the next instruction, modulo 2^25 on both sides.
        const std::uint32_t target = spread_bit24(relative + std::uint32_t(file_offset + i));
        for (int k = 0; k < 4; ++k) operand[k] = std::uint8_t(target >> (8 * k));
    }
    return i;
}

void apply_branch_filter(std::span<std::uint8_t> file) { apply_branch_filter(file, 0, 0); }

bool is_program(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 'M' && file[1] == 'Z';
}

}  // namespace lzma_pack
