// The packing's LZMA stream: its header, its parts, that it is the same every time, that it is
// one stream across the files, and that the programs in it went through the branch filter.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>

#include "core/lzma_stream.h"
#include "liblzma_reference.h"
#include "lzma_encoder.h"
#include "test_inputs.h"
#include "x86_branch_filter.h"

using namespace codec_test;

namespace {

std::vector<std::span<const std::uint8_t>> spans_of(const std::vector<Bytes>& files) {
    return std::vector<std::span<const std::uint8_t>>(files.begin(), files.end());
}

Bytes joined(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes program() {
    Bytes bytes = {'M', 'Z'};
    const Bytes body = binary_records(2000, 3);
    bytes.insert(bytes.end(), body.begin(), body.end());
    for (std::size_t i = 100; i + 5 < bytes.size(); i += 61) {
        bytes[i] = 0xE8;
        bytes[i + 4] = 0x00;
    }
    return bytes;
}

}  // namespace

TEST(LzmaEncoder, OpensWithTheHeaderAndGivesEachFileItsPart) {
    const std::vector<Bytes> files = {english_text(9000, 1), {}, program(), random_bytes(3000, 2)};
    lzma_pack::Settings settings;
    settings.branch_filter = lzma_pack::BranchFilter::always;
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of(files), settings);
    ASSERT_EQ(solid.parts.size(), files.size());
    // The window is the whole product, which is smaller than the limit.
    const std::uint32_t total = 9000 + 0 + std::uint32_t(files[2].size()) + 3000;
    EXPECT_EQ(solid.dictionary_size, total);
    LzmaHeader header;
    ASSERT_TRUE(ReadLzmaHeader(solid.parts[0].data(), DWORD(solid.parts[0].size()), &header));
    EXPECT_EQ(header.LiteralContextBits, 3u);
    EXPECT_EQ(header.LiteralPositionBits, 0u);
    EXPECT_EQ(header.PositionBits, 0u);
    EXPECT_EQ(header.DictionarySize, total);
    EXPECT_TRUE(header.ProgramsFiltered);
    // The empty file's decoding reads nothing: its part is empty.
    EXPECT_TRUE(solid.parts[1].empty());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i].empty()) {
            EXPECT_FALSE(solid.parts[i].empty()) << "file " << i;
        }
    }

    // Together the parts are liblzma's stream of the files, the program filtered.
    LzmaSettings s;
    s.lc = 3;
    s.lp = 0;
    s.pb = 0;
    s.dictionary = total;
    Bytes expected;
    for (Bytes file : files) {
        if (lzma_pack::is_program(file)) lzma_pack::apply_branch_filter(file);
        expected.insert(expected.end(), file.begin(), file.end());
    }
    const Bytes stream = joined(solid.parts);
    const LiblzmaDecoding decoded =
        liblzma_decode(std::span(stream).subspan(LZMA_HEADER_SIZE), s, expected.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.input_used, stream.size() - LZMA_HEADER_SIZE);
    EXPECT_TRUE(decoded.bytes == expected);
}

TEST(LzmaEncoder, GivesTheSameBytesEveryTime) {
    const std::vector<Bytes> files = {program(), english_text(20000, 4), binary_records(1000, 5)};
    const lzma_pack::SolidStream a = lzma_pack::encode_solid(spans_of(files));
    const lzma_pack::SolidStream b = lzma_pack::encode_solid(spans_of(files));
    EXPECT_EQ(a.parts, b.parts);
}

// A file that repeats an earlier one costs next to nothing: the stream runs across files.
TEST(LzmaEncoder, CompressesAcrossFiles) {
    const Bytes noise = random_bytes(100000, 6);
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of({noise, english_text(5000, 7), noise}));
    EXPECT_GT(solid.parts[0].size(), noise.size());
    EXPECT_LT(solid.parts[2].size(), 100u);
}

// A product larger than the window's limit is compressed with the limit as its window, and
// distances never reach past it.
TEST(LzmaEncoder, KeepsTheWindowWithinItsLimit) {
    lzma_pack::Settings settings;
    settings.dictionary_limit = 65536;
    const Bytes text = english_text(150000, 8);
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of({text, text}), settings);
    EXPECT_EQ(solid.dictionary_size, 65536u);
    LzmaHeader header;
    ASSERT_TRUE(ReadLzmaHeader(solid.parts[0].data(), DWORD(solid.parts[0].size()), &header));
    EXPECT_EQ(header.DictionarySize, 65536u);
    // The second copy lies beyond the window's reach, so it is not nearly free.
    EXPECT_GT(solid.parts[1].size(), solid.parts[0].size() / 2);
}

TEST(LzmaEncoder, LeavesProgramsUnfilteredWhenAsked) {
    lzma_pack::Settings settings;
    settings.branch_filter = lzma_pack::BranchFilter::never;
    const Bytes original = program();
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of({original}), settings);
    LzmaHeader header;
    ASSERT_TRUE(ReadLzmaHeader(solid.parts[0].data(), DWORD(solid.parts[0].size()), &header));
    EXPECT_FALSE(header.ProgramsFiltered);
    LzmaSettings s;
    s.pb = 0;
    s.dictionary = header.DictionarySize;
    const LiblzmaDecoding decoded =
        liblzma_decode(std::span(solid.parts[0]).subspan(LZMA_HEADER_SIZE), s, original.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.bytes == original);
}

namespace {

// Packs files through the streaming interface, each read `at_most` bytes at a time, the
// programs filtered.
lzma_pack::SolidStream pack_in_pieces(const std::vector<Bytes>& files, std::size_t at_most) {
    std::vector<std::uint64_t> sizes;
    for (const Bytes& f : files) sizes.push_back(f.size());
    auto open = [&](std::size_t i) -> lzma_pack::FileReader {
        return [&file = files[i], at_most, done = std::size_t(0)](std::span<std::uint8_t> room) mutable {
            const std::size_t count = std::min({room.size(), at_most, file.size() - done});
            std::copy_n(file.begin() + std::ptrdiff_t(done), count, room.begin());
            done += count;
            return count;
        };
    };
    lzma_pack::SolidStream solid;
    solid.parts.resize(files.size());
    auto write = [&](std::size_t i, std::span<const std::uint8_t> bytes) {
        solid.parts[i].insert(solid.parts[i].end(), bytes.begin(), bytes.end());
    };
    lzma_pack::Settings settings;
    settings.branch_filter = lzma_pack::BranchFilter::always;
    solid.dictionary_size = lzma_pack::encode_solid(sizes, open, write, settings).dictionary_size;
    return solid;
}

}  // namespace

// The files arrive a few bytes at a time, and the filter holds back operands that run past a
// piece: the stream is the same as from whole files.
TEST(LzmaEncoder, GivesTheSameStreamWhateverPiecesTheFilesComeIn) {
    const std::vector<Bytes> files = {program(), english_text(3000, 9), program()};
    lzma_pack::Settings settings;
    settings.branch_filter = lzma_pack::BranchFilter::always;
    const lzma_pack::SolidStream whole = lzma_pack::encode_solid(spans_of(files), settings);
    for (std::size_t at_most : {1u, 3u, 7u, 4096u}) {
        SCOPED_TRACE(at_most);
        EXPECT_EQ(pack_in_pieces(files, at_most).parts, whole.parts);
    }
}

// A program longer than the pieces the packing reads and decodes, with calls across the
// pieces' ends.
TEST(LzmaEncoder, PacksFilesLongerThanAPiece) {
    Bytes large = {'M', 'Z'};
    large.resize(2300000, 0x90);
    for (std::size_t at : {std::size_t(1) << 20, std::size_t(2) << 20}) {
        for (std::size_t k = at - 6; k < at + 2; k += 5) {
            const Bytes call = {0xE8, std::uint8_t(k), 0x10, 0x00, 0x00};
            std::copy(call.begin(), call.end(), large.begin() + std::ptrdiff_t(k));
        }
    }
    const std::vector<Bytes> files = {large, english_text(1000, 10)};
    lzma_pack::Settings settings;
    settings.branch_filter = lzma_pack::BranchFilter::always;
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of(files), settings);
    LzmaSettings s;
    s.pb = 0;
    s.dictionary = solid.dictionary_size;
    Bytes expected = large;
    lzma_pack::apply_branch_filter(expected);
    expected.insert(expected.end(), files[1].begin(), files[1].end());
    const Bytes stream = joined(solid.parts);
    const LiblzmaDecoding decoded = liblzma_decode(std::span(stream).subspan(LZMA_HEADER_SIZE), s, expected.size());
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.bytes == expected);
}

// A file that is not the size it was said to be when its packing began stops the packing.
TEST(LzmaEncoder, RefusesAFileThatChangedSize) {
    const Bytes text = english_text(5000, 11);
    auto open_as = [&](std::size_t length) {
        return [&text, length](std::size_t) -> lzma_pack::FileReader {
            return [&text, length, done = std::size_t(0)](std::span<std::uint8_t> room) mutable {
                const std::size_t count = std::min(room.size(), length - done);
                std::copy_n(text.begin() + std::ptrdiff_t(done), count, room.begin());
                done += count;
                return count;
            };
        };
    };
    auto ignore = [](std::size_t, std::span<const std::uint8_t>) {};
    EXPECT_THROW(lzma_pack::encode_solid({4000}, open_as(5000), ignore), lzma_pack::EncodeError);
    EXPECT_THROW(lzma_pack::encode_solid({5000}, open_as(4000), ignore), lzma_pack::EncodeError);
}

namespace {

// A program whose calls lead to a few functions from everywhere: as in real code, the
// filter makes the calls to one function alike.
Bytes program_calling(std::size_t calls) {
    Bytes bytes = {'M', 'Z'};
    std::mt19937 rng(12);
    const std::uint32_t functions[] = {0x1000, 0x2340, 0x5678, 0x9000};
    while (bytes.size() < calls * 16) {
        for (int k = 0; k < 11; ++k) bytes.push_back(std::uint8_t(0x40 + rng() % 8));
        const std::uint32_t relative = functions[rng() % 4] - std::uint32_t(bytes.size() + 5);
        for (std::uint8_t b : {std::uint8_t(0xE8), std::uint8_t(relative), std::uint8_t(relative >> 8),
                               std::uint8_t(relative >> 16), std::uint8_t(relative >> 24)})
            bytes.push_back(b);
    }
    return bytes;
}

// A made-up program of one call copied everywhere: the filter would make the copies differ.
Bytes program_repeating_one_call(std::size_t calls) {
    Bytes bytes = {'M', 'Z'};
    while (bytes.size() < calls * 16)
        for (std::uint8_t b : {0x55, 0x8B, 0xEC, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xE8, 0x10, 0x00, 0x00, 0x00})
            bytes.push_back(b);
    return bytes;
}

}  // namespace

// The branch filter is taken when a fast trial says it pays on the product's programs.
TEST(LzmaEncoder, FiltersProgramsWhenItPays) {
    const Bytes text = english_text(20000, 13);
    EXPECT_TRUE(lzma_pack::encode_solid(spans_of({program_calling(4000), text})).programs_filtered);
    EXPECT_FALSE(lzma_pack::encode_solid(spans_of({program_repeating_one_call(4000), text})).programs_filtered);
    EXPECT_FALSE(lzma_pack::encode_solid(spans_of({text})).programs_filtered) << "no program, no filter";
}

namespace {

lzma_pack::SolidStream pack_on(const std::vector<Bytes>& files, bool second_thread) {
    lzma_pack::Settings settings;
    settings.second_thread = second_thread;
    return lzma_pack::encode_solid(spans_of(files), settings);
}

}  // namespace

// The trial and the check beside the encoding change no byte: a product whose programs gain by
// the filter, one whose program loses by it (the encoding goes on the guess that it gains and
// starts again plain), one without programs and one of empty files.
TEST(LzmaEncoder, GivesTheSameStreamOnOneThreadAndOnTwo) {
    const struct {
        const char* name;
        std::vector<Bytes> files;
        bool filtered;
    } cases[] = {
        {"programs that gain", {program_calling(4000), english_text(20000, 14), program_calling(3000)}, true},
        {"a program that loses", {program_repeating_one_call(4000), english_text(20000, 15)}, false},
        {"no program", {english_text(20000, 16), binary_records(500, 17)}, false},
        {"empty files", {{}, {}, Bytes{'M', 'Z'}, {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lzma_pack::SolidStream one = pack_on(c.files, false);
        const lzma_pack::SolidStream two = pack_on(c.files, true);
        EXPECT_EQ(one.programs_filtered, c.filtered);
        EXPECT_EQ(two.programs_filtered, c.filtered);
        EXPECT_EQ(two.parts, one.parts);
    }
}

namespace {

// Opens in-memory files, and counts the opens of each. The end of file 0 is held back from
// every reader until two readers have asked for more after their first piece: the trial
// cannot finish before the encoding has filtered file 0 on its guess.
class GatedFiles {
public:
    explicit GatedFiles(std::vector<Bytes> files) : files_(std::move(files)), opens_(files_.size(), 0) {}

    lzma_pack::FileReader open(std::size_t index) {
        std::lock_guard lock(mutex_);
        ++opens_[index];
        return [this, index, done = std::size_t(0), reads = 0](std::span<std::uint8_t> room) mutable {
            const Bytes& file = files_[index];
            if (index == 0 && ++reads == 2) {
                std::lock_guard lock(mutex_);
                ++second_reads_;
                past_first_piece_.notify_all();
            }
            const std::size_t count = std::min({room.size(), std::size_t(4096), file.size() - done});
            if (index == 0 && count != 0 && done + count == file.size()) {
                std::unique_lock lock(mutex_);
                past_first_piece_.wait(lock, [this] { return second_reads_ >= 2; });
            }
            std::copy_n(file.begin() + std::ptrdiff_t(done), count, room.begin());
            done += count;
            return count;
        };
    }

    int opens(std::size_t index) {
        std::lock_guard lock(mutex_);
        return opens_[index];
    }

private:
    std::vector<Bytes> files_;
    std::mutex mutex_;
    std::condition_variable past_first_piece_;
    std::vector<int> opens_;
    int second_reads_ = 0;
};

}  // namespace

// The trial overturns the guess after the encoding filtered a program on it: the encoding
// starts again, and the stream is the plain one, its header saying so.
TEST(LzmaEncoder, StartsAgainPlainWhenTheTrialOverturnsTheGuess) {
    const std::vector<Bytes> files = {program_repeating_one_call(4000), english_text(20000, 18)};
    GatedFiles gated(files);
    std::vector<std::uint64_t> sizes;
    for (const Bytes& f : files) sizes.push_back(f.size());
    std::vector<Bytes> parts(files.size());
    const lzma_pack::SolidResult result = lzma_pack::encode_solid(
        sizes, [&](std::size_t i) { return gated.open(i); },
        [&](std::size_t i, std::span<const std::uint8_t> bytes) { parts[i].insert(parts[i].end(), bytes.begin(), bytes.end()); });
    EXPECT_EQ(gated.opens(0), 4) << "the look at what the product holds, the trial, the encoding on the guess, the "
                                    "encoding again";
    EXPECT_FALSE(result.programs_filtered);
    EXPECT_EQ(parts, pack_on(files, false).parts) << "only the second encoding's bytes were written";
    LzmaHeader header;
    ASSERT_TRUE(ReadLzmaHeader(parts[0].data(), DWORD(parts[0].size()), &header));
    EXPECT_FALSE(header.ProgramsFiltered);
}

namespace {

struct ReadFault {};

}  // namespace

// A fault on either thread (a file that cannot be read by the trial or the encoding, parts
// that cannot be written) ends the packing with that fault, on the calling thread.
TEST(LzmaEncoder, EndsWithAFaultOfEitherThread) {
    const std::vector<Bytes> files = {program_calling(20000), english_text(300000, 19)};
    std::vector<std::uint64_t> sizes = {files[0].size(), files[1].size()};
    auto reader = [&](std::size_t i, bool fails) -> lzma_pack::FileReader {
        return [&files, i, fails, done = std::size_t(0)](std::span<std::uint8_t> room) mutable {
            if (fails && done > 0) throw ReadFault();
            const std::size_t count = std::min(room.size(), files[i].size() - done);
            std::copy_n(files[i].begin() + std::ptrdiff_t(done), count, room.begin());
            done += count;
            return count;
        };
    };
    auto ignore = [](std::size_t, std::span<const std::uint8_t>) {};
    for (int failing_open : {2, 3}) {
        SCOPED_TRACE(failing_open);
        // After a look at its first bytes, the program is opened by the trial and by the
        // encoding, in either order.
        std::atomic<int> opens{0};
        EXPECT_THROW(lzma_pack::encode_solid(sizes,
                                             [&](std::size_t i) { return reader(i, i == 0 && ++opens == failing_open); },
                                             ignore),
                     ReadFault);
    }
    // The text, which only the encoding reads, late in the stream.
    EXPECT_THROW(lzma_pack::encode_solid(sizes, [&](std::size_t i) { return reader(i, i == 1); }, ignore), ReadFault);
    EXPECT_THROW(lzma_pack::encode_solid(
                     sizes, [&](std::size_t i) { return reader(i, false); },
                     [](std::size_t, std::span<const std::uint8_t>) { throw ReadFault(); }),
                 ReadFault);
}

// The stream's options follow what the product mostly holds, by bytes: programs, or anything
// else; the header tells the installer which model the stream uses, and liblzma decodes it so.
TEST(LzmaEncoder, ChoosesItsOptionsByWhatTheProductMostlyHolds) {
    const Bytes calls = program_calling(4000);
    const struct {
        const char* name;
        std::vector<Bytes> files;
        unsigned literal_context_bits;
    } cases[] = {
        {"programs", {calls, english_text(calls.size() / 2, 20)}, lzma_pack::programs_options.literal_context_bits},
        {"text", {calls, english_text(calls.size() * 2, 21)}, lzma_pack::documents_options.literal_context_bits},
        {"no program", {english_text(5000, 22)}, lzma_pack::documents_options.literal_context_bits},
    };
    static_assert(lzma_pack::programs_options.literal_context_bits != lzma_pack::documents_options.literal_context_bits);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of(c.files));
        LzmaHeader header;
        ASSERT_TRUE(ReadLzmaHeader(solid.parts[0].data(), DWORD(solid.parts[0].size()), &header));
        EXPECT_EQ(header.LiteralContextBits, c.literal_context_bits);
        LzmaSettings s;
        s.lc = header.LiteralContextBits;
        s.lp = header.LiteralPositionBits;
        s.pb = header.PositionBits;
        s.dictionary = header.DictionarySize;
        Bytes expected;
        for (Bytes file : c.files) {
            if (solid.programs_filtered && lzma_pack::is_program(file)) lzma_pack::apply_branch_filter(file);
            expected.insert(expected.end(), file.begin(), file.end());
        }
        const Bytes stream = joined(solid.parts);
        const LiblzmaDecoding decoded =
            liblzma_decode(std::span(stream).subspan(LZMA_HEADER_SIZE), s, expected.size());
        ASSERT_TRUE(decoded.ok);
        EXPECT_TRUE(decoded.bytes == expected);
    }
}
