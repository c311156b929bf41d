// The optional header's CheckSum as Windows' image helper computes it: the file's 16-bit
// little-endian words summed with each carry folded back in, the CheckSum field itself taken
// as zero, and the file's length added to the 16-bit result.
#pragma once

#include <cstdint>
#include <span>

namespace pe {

// Takes the file's bytes in order, a piece at a time, so that a writer sums what it writes
// without holding it. The caller feeds zeros where the CheckSum field lies.
class Checksum {
public:
    void add(std::span<const std::uint8_t> bytes);
    std::uint32_t value() const;  // of the bytes added so far, as a whole file

private:
    std::uint64_t sum_ = 0;     // of the words so far; 2^31 words of a 4 GiB file cannot overflow it
    std::uint64_t length_ = 0;  // bytes added; when odd, the last byte waits for its high half
    std::uint8_t pending_ = 0;
};

// The CheckSum of a whole file whose CheckSum field lies at `field_offset`.
std::uint32_t image_checksum(std::span<const std::uint8_t> file, std::uint64_t field_offset);

}  // namespace pe
