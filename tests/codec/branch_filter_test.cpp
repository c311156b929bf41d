// The x86 branch filter: the packing's rewriting of call and jump targets and the installer's
// undoing of it, on known instructions and on programs made of little else, undone in pieces
// as the installer's blocks arrive.
#include <gtest/gtest.h>

#include <random>

#include "core/x86_branch_filter.h"
#include "test_inputs.h"
#include "x86_branch_filter.h"

using namespace codec_test;

namespace {

Bytes instruction(std::uint8_t opcode, std::uint32_t operand) {
    return {opcode, std::uint8_t(operand), std::uint8_t(operand >> 8), std::uint8_t(operand >> 16),
            std::uint8_t(operand >> 24)};
}

Bytes at(std::size_t offset, const Bytes& bytes) {
    Bytes out(offset, 0x90);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Bytes where the filter has much to do: opcodes, near operands' top bytes and others.
Bytes branchy_program(std::size_t length, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const std::uint8_t common[] = {0xE8, 0xE9, 0x00, 0xFF, 0x01, 0xFE};
    Bytes out(length);
    for (auto& b : out) b = rng() % 3 ? common[rng() % 6] : std::uint8_t(rng());
    return out;
}

}  // namespace

TEST(BranchFilter, RewritesNearTargetsAsOffsetsInTheFile) {
    struct Case {
        const char* name;
        Bytes original;
        Bytes filtered;
    };
    const Case cases[] = {
        {"a call forward", instruction(0xE8, 0x10), instruction(0xE8, 0x15)},
        {"a call to the file's start", instruction(0xE8, 0xFFFFFFFB), instruction(0xE8, 0)},
        {"a jump back before the start", at(100, instruction(0xE9, 0xFFFFFF38)), at(100, instruction(0xE9, 0xFFFFFFA1))},
        {"a target past 2^24", at(0x100, instruction(0xE8, 0x00FFFFF0)), at(0x100, instruction(0xE8, 0xFF0000F5))},
        {"a far operand", instruction(0xE8, 0x12000000), instruction(0xE8, 0x12000000)},
        {"another opcode", instruction(0xE7, 0x10), instruction(0xE7, 0x10)},
        {"an opcode in the last four bytes", {0x90, 0xE8, 0x10, 0x00, 0x00}, {0x90, 0xE8, 0x10, 0x00, 0x00}},
        // An operand, rewritten or not, is not scanned for opcodes of its own.
        {"an opcode inside a near operand", instruction(0xE8, 0x00E8E8E8), instruction(0xE8, 0x00E8E8ED)},
        {"an opcode inside a far operand", {0xE8, 0x00, 0xE8, 0x10, 0x12, 0x00, 0x00, 0x00},
         {0xE8, 0x00, 0xE8, 0x10, 0x12, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.original;
        lzma_pack::apply_branch_filter(bytes);
        EXPECT_EQ(bytes, c.filtered);
        const DWORD next = RestoreBranchTargets(bytes.data(), 0, DWORD(bytes.size()), 0);
        EXPECT_GE(next, bytes.size() - 4);
        EXPECT_LE(next, bytes.size());
        EXPECT_EQ(bytes, c.original);
    }
}

// The installer undoes the filter as its blocks fill: each call examines what has arrived and
// answers where to go on once more has.
TEST(BranchFilter, IsUndoneExactlyInPieces) {
    std::mt19937 rng(5);
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        const Bytes original = branchy_program(5000 + seed * 37, seed);
        Bytes bytes = original;
        lzma_pack::apply_branch_filter(bytes);
        EXPECT_NE(bytes, original);
        DWORD next = 0;
        for (std::size_t arrived = 0; arrived < bytes.size();) {
            arrived = std::min(bytes.size(), arrived + 1 + rng() % 40);
            next = RestoreBranchTargets(bytes.data(), next, DWORD(arrived), 0);
            EXPECT_LE(next, arrived);
        }
        EXPECT_EQ(bytes, original) << "seed " << seed;
    }
}

// Undone from a later offset of the file, as for the installer's later blocks.
TEST(BranchFilter, CountsTargetsFromTheFilesStart) {
    const Bytes original = branchy_program(3000, 99);
    Bytes bytes = original;
    lzma_pack::apply_branch_filter(bytes);
    // Restore the second half on its own, from where the first pass stopped.
    const DWORD split = RestoreBranchTargets(bytes.data(), 0, 1500, 0);
    RestoreBranchTargets(bytes.data() + split, 0, DWORD(bytes.size() - split), split);
    EXPECT_EQ(bytes, original);
}

TEST(BranchFilter, TakesFilesThatBeginWithMZForPrograms) {
    EXPECT_TRUE(lzma_pack::is_program(Bytes{'M', 'Z', 0x90}));
    EXPECT_FALSE(lzma_pack::is_program(Bytes{'Z', 'M', 0x90}));
    EXPECT_FALSE(lzma_pack::is_program(Bytes{'M'}));
    EXPECT_FALSE(lzma_pack::is_program(Bytes{}));
}
