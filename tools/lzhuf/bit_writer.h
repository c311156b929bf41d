// Collects bits most significant first into bytes, the order the decoder reads them in.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace lzhuf {

class BitWriter {
public:
    // Appends the low `count` bits of `bits` (count at most 32), the highest of them first.
    void put(std::uint32_t bits, unsigned count) {
        pending_ = (pending_ << count) | (bits & ((std::uint64_t{1} << count) - 1));
        pending_count_ += count;
        while (pending_count_ >= 8) {
            pending_count_ -= 8;
            bytes_.push_back(static_cast<std::uint8_t>(pending_ >> pending_count_));
        }
    }

    // The stream so far, its last byte padded with zero bits.
    std::vector<std::uint8_t> finish() {
        if (pending_count_ > 0) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_ << (8 - pending_count_)));
            pending_count_ = 0;
        }
        return std::move(bytes_);
    }

    // The whole bytes written since the last call, handed on while the stream goes on.
    std::vector<std::uint8_t> take_bytes() {
        taken_ += bytes_.size();
        return std::exchange(bytes_, {});
    }

    std::uint64_t bit_count() const { return (taken_ + bytes_.size()) * 8 + pending_count_; }

private:
    std::uint64_t taken_ = 0;  // bytes handed on by take_bytes()
    std::vector<std::uint8_t> bytes_;
    std::uint64_t pending_ = 0;   // the last pending_count_ bits are not yet in bytes_
    unsigned pending_count_ = 0;  // 0 to 7 between calls
};

}  // namespace lzhuf
