// Packs a product's files into the LZMA codec's payloads: one LZMA stream over all of them
// in the record's order, written by Debian's liblzma, and split into one part a file where
// the installer's decoder finishes that file. The first part opens with the stream's header
// (core/lzma_stream.h): the model's properties, the window size and the x86 branch filter's
// flag.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace lzma_pack {

struct Settings {
    // The model's properties. The stronger setting measured on programs and documents
    // alike: no position bits, three bits of the previous byte.
    unsigned literal_context_bits = 3;
    unsigned literal_position_bits = 0;
    unsigned position_bits = 0;
    // The window is the whole product, up to this; a larger product is compressed with a
    // window of this size and the installer allocates that much.
    std::uint32_t dictionary_limit = 64u << 20;
    // Programs (files that begin with "MZ") go through the x86 branch filter.
    bool filter_programs = true;
};

struct SolidStream {
    std::vector<std::vector<std::uint8_t>> parts;  // one a file, in order; together the stream
    std::uint32_t dictionary_size = 0;              // the window the installer allocates
};

// liblzma refused the settings or the input, or the stream did not decode back to the files.
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stream for these files. Deterministic: the same files and settings give the same bytes.
// Every part is checked: decoding it with the installer's decoder gives its file back and
// reads exactly the part.
SolidStream encode_solid(const std::vector<std::span<const std::uint8_t>>& files, const Settings& settings = {});

}  // namespace lzma_pack
