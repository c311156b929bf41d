#include "pe/checksum.h"

#include <algorithm>

namespace pe {

void Checksum::add(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    if (length_ % 2 == 1 && !bytes.empty()) {
        sum_ += pending_ | bytes[0] << 8;
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2) sum_ += bytes[i] | bytes[i + 1] << 8;
    if (i < bytes.size()) pending_ = bytes[i];
    length_ += bytes.size();
}

std::uint32_t Checksum::value() const {
    // A last odd byte counts as a word whose high half is zero.
    std::uint64_t sum = sum_ + (length_ % 2 == 1 ? pending_ : 0);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    // The length is added modulo 2^32, as the helper's 32-bit result holds it.
    return static_cast<std::uint32_t>(sum + length_);
}

std::uint32_t image_checksum(std::span<const std::uint8_t> file, std::uint64_t field_offset) {
    Checksum sum;
    const std::size_t before = static_cast<std::size_t>(std::min<std::uint64_t>(field_offset, file.size()));
    sum.add(file.first(before));
    const std::size_t field = std::min<std::size_t>(4, file.size() - before);
    const std::uint8_t zeros[4] = {};
    sum.add(std::span(zeros, field));
    sum.add(file.subspan(before + field));
    return sum.value();
}

}  // namespace pe
