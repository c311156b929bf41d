// Compresses bytes into the installer's payload stream: LZHUF without a length header.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "stream_writer.h"
#include "match_table.h"

namespace lzhuf {

// How hard the encoder works for a smaller stream. Every setting gives a stream that
// decodes to the input; the bytes depend only on the input and the setting.
enum class Setting {
    greedy,    // the published encoder's choice: the longest match wherever there is one
    standard,  // the cheapest path under the adaptive code's current counts; fast
    best,      // also parses again under the counts the code really reached; for releases
};

struct Options {
    Setting setting = Setting::standard;
    // The input weighed at a time: a longer input is coded stretch by stretch, each seeing
    // the ring's bytes before it, so that memory stays bounded whatever the input's length.
    // Greedy and standard streams are the same whatever this is; the best setting picks
    // its parse for each stretch.
    std::size_t stretch_length = std::size_t{1} << 20;
};

// Compresses an input that arrives piece by piece, handing the stream on as it grows.
class StreamEncoder {
public:
    using Sink = std::function<void(std::span<const std::uint8_t>)>;

    StreamEncoder(Options options, Sink sink);

    void write(std::span<const std::uint8_t> input);
    // The end of the input: codes what is left and hands on the last byte, padded.
    void finish();

private:
    void code_stretch(bool last);

    Options options_;
    Sink sink_;
    StreamWriter out_;
    std::vector<std::uint8_t> text_;  // the ring's bytes before the uncoded input, then that input
    Stretch stretch_;                 // where the uncoded input starts in text_
    std::size_t tail_;                // input past a stretch that its last choices may look at
    std::uint64_t coded_ = 0;         // input bytes coded so far
};

// The stream for `input`; decoding it for input.size() bytes gives `input` back.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input, Options options = {});

}  // namespace lzhuf
