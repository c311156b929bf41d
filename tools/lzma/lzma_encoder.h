// Packs a product's files into the LZMA codec's payloads: one LZMA stream over all of them
// in the record's order, written by Debian's liblzma, and split into one part a file where
// the installer's decoder finishes that file. The first part opens with the stream's header
// (core/lzma_stream.h): the model's properties, the window size and the x86 branch filter's
// flag. No file is held whole: each is read a piece at a time, and the stream is decoded back
// and split into its parts as it grows, on a second thread beside the encoding.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace lzma_pack {

enum class BranchFilter {
    when_it_pays,  // when a fast trial compression of the programs comes out smaller with it
    always,
    never,
};

// liblzma's search and the model's properties.
struct StreamOptions {
    unsigned literal_context_bits;   // lc
    unsigned literal_position_bits;  // lp
    unsigned position_bits;          // pb
    std::uint32_t nice_length;       // a match this long is taken without looking for a longer one
    std::uint32_t depth;             // match finder steps at a position at most; 0: liblzma's choice
};

// Measured on the bench products (54 Windows programs and libraries, 25.6 MB; 757 text, HTML
// and BMP files, 14.2 MB): the stream's size and liblzma's CPU time, the better of two or
// three runs on the shared machine. In programs few repeats run past 64 bytes: a nice length
// of 64 (the depth liblzma's, 48) takes 10.4 s against 13.5 s at 273 with 512 steps, for
// 4,759,133 bytes against 4,749,537; at 32 the stream grows by 1% for little more speed.
// Three bits of the previous byte and no position bits suit code.
inline constexpr StreamOptions programs_options = {3, 0, 0, 64, 0};
// Text repeats at length: 273 and 512 steps give 1,442,808 bytes, 64 gives 2.6% more, 128
// 0.9%, 192 0.3%; four bits of the previous byte save 1,082 bytes more (on programs they cost
// 4,668). Fewer steps save little time here: 100 took 2% less, within the runs' spread, for
// 705 bytes more.
inline constexpr StreamOptions documents_options = {4, 0, 0, 273, 512};

struct Settings {
    // None given: programs_options for a product whose programs (files that begin with "MZ")
    // make up at least half of its bytes, documents_options for any other.
    std::optional<StreamOptions> stream;
    // The window is the whole product, up to this; a larger product is compressed with a
    // window of this size, and the installer allocates that much. The encoder's match finder
    // takes some 11.5 times the window (387 MB at 32 MiB, 706 MB at 64 MiB), which keeps a
    // build of any size under 512 MB; the bench products, at most 25.6 MB, fit whole.
    std::uint32_t dictionary_limit = 32u << 20;
    // Whether programs (files that begin with "MZ") go through the x86 branch filter. It
    // pays on real programs (some tenths of a percent); programs whose calls are not real
    // ones, as made-up test files, can grow by a quarter.
    BranchFilter branch_filter = BranchFilter::when_it_pays;
    // The branch filter's trial and the check of the parts run on a second thread beside the
    // encoding; without it they take their turns on the calling thread. The bytes are the
    // same either way.
    bool second_thread = true;
};

// Fills the front of `room` with the next bytes of a file; answers how many, 0 at its end.
using FileReader = std::function<std::size_t(std::span<std::uint8_t> room)>;
// Opens file `index` for reading from its start. A file may be opened more than once, and
// from two threads at a time.
using OpenFile = std::function<FileReader(std::size_t index)>;
// Takes the next bytes of file `index`'s part of the stream.
using WritePart = std::function<void(std::size_t index, std::span<const std::uint8_t> bytes)>;
// Told now and then, on the calling thread, of the file being encoded and the bytes read from
// the files so far.
using Progress = std::function<void(std::size_t file, std::uint64_t bytes_read)>;

struct SolidResult {
    std::vector<std::uint64_t> part_sizes;  // one a file, in order
    std::uint32_t dictionary_size = 0;      // the window the installer allocates
    bool programs_filtered = false;         // the programs went through the branch filter
};

// liblzma refused the settings or the input, a file was not the size it was said to be, the
// temporary file failed, or the stream did not decode back to the files.
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packs files of the given sizes, read in order (the programs also once more, for the branch
// filter's trial, alongside). Deterministic: the same files and settings give the same bytes.
// Every part is checked: the installer's decoding of it reads exactly the part and gives its
// file back (compared by CRC-64). `write` is called on one thread at a time, in the stream's
// order, and only with bytes that will stay. One packing at a time: the installer's decoding
// it uses is a single one.
SolidResult encode_solid(const std::vector<std::uint64_t>& sizes, const OpenFile& open, const WritePart& write,
                         const Settings& settings = {}, const Progress& progress = {});

// The same for files in memory, the parts kept in memory.
struct SolidStream {
    std::vector<std::vector<std::uint8_t>> parts;
    std::uint32_t dictionary_size = 0;
    bool programs_filtered = false;
};
SolidStream encode_solid(const std::vector<std::span<const std::uint8_t>>& files, const Settings& settings = {});

}  // namespace lzma_pack
