// Packs a product's files into the LZMA codec's payloads: one LZMA stream over all of them
// in the record's order, written by Debian's liblzma, and split into one part a file where
// the installer's decoder finishes that file. The first part opens with the stream's header
// (core/lzma_stream.h): the model's properties, the window size and the x86 branch filter's
// flag. No file is held whole: each is read a piece at a time, the stream waits in a
// temporary file, and the parts are written as they are found.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace lzma_pack {

struct Settings {
    // The model's properties. Measured on programs and documents alike: no position bits,
    // three bits of the previous byte.
    unsigned literal_context_bits = 3;
    unsigned literal_position_bits = 0;
    unsigned position_bits = 0;
    // The window is the whole product, up to this; a larger product is compressed with a
    // window of this size, and the installer allocates that much.
    std::uint32_t dictionary_limit = 64u << 20;
    // Programs (files that begin with "MZ") go through the x86 branch filter.
    bool filter_programs = true;
};

// Fills the front of `room` with the next bytes of file `index`; answers how many, 0 at its end.
using ReadFile = std::function<std::size_t(std::size_t index, std::span<std::uint8_t> room)>;
// Takes the next bytes of file `index`'s part of the stream.
using WritePart = std::function<void(std::size_t index, std::span<const std::uint8_t> bytes)>;
// Told now and then of the bytes read from the files so far.
using Progress = std::function<void(std::uint64_t bytes_read)>;

struct SolidResult {
    std::vector<std::uint64_t> part_sizes;  // one a file, in order
    std::uint32_t dictionary_size = 0;      // the window the installer allocates
};

// liblzma refused the settings or the input, a file was not the size it was said to be, the
// temporary file failed, or the stream did not decode back to the files.
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packs files of the given sizes, read in order. Deterministic: the same files and settings
// give the same bytes. Every part is checked: the installer's decoding of it reads exactly
// the part and gives its file back (compared by CRC-64). One packing at a time: the
// installer's decoding it uses is a single one.
SolidResult encode_solid(const std::vector<std::uint64_t>& sizes, const ReadFile& read, const WritePart& write,
                         const Settings& settings = {}, const Progress& progress = {});

// The same for files in memory, the parts kept in memory.
struct SolidStream {
    std::vector<std::vector<std::uint8_t>> parts;
    std::uint32_t dictionary_size = 0;
};
SolidStream encode_solid(const std::vector<std::span<const std::uint8_t>>& files, const Settings& settings = {});

}  // namespace lzma_pack
