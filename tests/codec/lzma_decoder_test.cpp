// The LZMA payload decoder against liblzma: streams of every setting the format has, decoded
// to the same bytes; the blocks and reports of the file it writes; one stream running across
// files, some of them passed over; and the damaged streams it refuses, at once.
#include <gtest/gtest.h>

#include <lzma.h>

#include <filesystem>

#include "core/payload_decoder.h"
#include "kernel/host_files.h"
#include "liblzma_reference.h"
#include "lzma_encoder.h"
#include "test_inputs.h"
#include "x86_branch_filter.h"

using namespace codec_test;

namespace {

HWND const kPage = reinterpret_cast<HWND>(0x2468);
std::vector<DWORD> reports;

void RecordProgress(HWND page, DWORD storedBytes) {
    EXPECT_EQ(page, kPage);
    reports.push_back(storedBytes);
}

struct Decoded {
    Bytes bytes;
    PayloadCheck check;
    BOOL whole = FALSE;  // DecodePayload's answer
};

// One entry's stream decoded into memory; `reports` then holds the call's progress reports.
Decoded decode_entry(const Bytes& stream, std::size_t size) {
    reports.clear();
    Decoded out;
    HANDLE handle = winsim::kernel::open_memory_output(out.bytes);
    out.whole = DecodePayload(kPage, stream.data(), DWORD(stream.size()), DWORD(size), handle, RecordProgress);
    CloseHandle(handle);
    GetPayloadCheck(&out.check);
    return out;
}

// A whole stream as the only entry of an installation.
Decoded decode_alone(const Bytes& stream, std::size_t size) {
    BeginPayloads();
    Decoded out = decode_entry(stream, size);
    EndPayloads();
    return out;
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The installer's stream of one file: its header, then liblzma's raw stream.
Bytes installer_stream(const Bytes& input, const LzmaSettings& settings) {
    return cat(lzma_header(settings, false), liblzma_encode(input, settings));
}

void expect_sound(const Decoded& d, const Bytes& stream) {
    EXPECT_TRUE(d.whole);
    EXPECT_EQ(d.check.InputUsed, stream.size());
    EXPECT_EQ(d.check.InputLeftOver, 0u);
    EXPECT_EQ(d.check.InputMissing, 0u);
    EXPECT_FALSE(d.check.StreamDamaged);
    EXPECT_FALSE(d.check.MemoryMissing);
    EXPECT_EQ(d.check.OutputStored, d.bytes.size());
}

std::vector<Bytes> real_programs() {
    std::vector<Bytes> programs;
    const char* const candidates[] = {
        TARROWIN_SOURCE_DIR "/resources/payload/Sweeplux.exe",
        "/usr/lib/gcc/i686-w64-mingw32/12-win32/libgcc_s_dw2-1.dll",
    };
    for (const char* path : candidates)
        if (auto bytes = read_file(path)) programs.push_back(*bytes);
    return programs;
}

struct Input {
    const char* name;
    Bytes bytes;
};

std::vector<Input> inputs() {
    const std::vector<Bytes> programs = real_programs();
    std::vector<Input> list = {
        {"empty", {}},
        {"one byte", {0x41}},
        {"a long run", run_of(0, 100000)},
        {"random", random_bytes(40000, 7)},
        {"text", english_text(150000, 3)},
        {"records", binary_records(5000, 5)},
        {"mixed", mixed_input(400000, programs, 11)},
    };
    if (!programs.empty()) list.push_back({"a program", programs.front()});
    return list;
}

LzmaSettings settings(unsigned lc, unsigned lp, unsigned pb, std::uint32_t dictionary, std::uint32_t preset) {
    LzmaSettings s;
    s.lc = lc;
    s.lp = lp;
    s.pb = pb;
    s.dictionary = dictionary;
    s.preset = preset;
    return s;
}

}  // namespace

// Every combination of the model's properties that the installer takes, small and large
// windows (the small one wraps round many times), fast and strongest presets.
TEST(LzmaDecoder, DecodesWhatLiblzmaWritesAsLiblzmaDecodesIt) {
    const LzmaSettings table[] = {
        settings(3, 0, 2, 1u << 20, 6),
        settings(3, 0, 0, 1u << 24, 9 | LZMA_PRESET_EXTREME),
        settings(0, 4, 4, 1u << 16, 1),
        settings(4, 0, 1, 4096, 6),
        settings(1, 3, 3, 5000, 0),  // a window no multiple of 16
        settings(2, 2, 2, 65536 + 7, 9),
    };
    for (const Input& input : inputs()) {
        for (const LzmaSettings& s : table) {
            SCOPED_TRACE(::testing::Message() << input.name << " lc " << s.lc << " lp " << s.lp << " pb " << s.pb
                                              << " window " << s.dictionary << " preset " << s.preset);
            const Bytes raw = liblzma_encode(input.bytes, s);
            const LiblzmaDecoding reference = liblzma_decode(raw, s, input.bytes.size());
            ASSERT_TRUE(reference.ok);
            ASSERT_EQ(reference.input_used, raw.size());
            const Bytes stream = cat(lzma_header(s, false), raw);
            const Decoded d = decode_alone(stream, input.bytes.size());
            EXPECT_TRUE(d.bytes == input.bytes);
            expect_sound(d, stream);
        }
    }
}

// Full blocks of 1024 bytes and one last block of the rest, each reported as it is written:
// a plain file and a program, whose filtered operands may run past a block.
TEST(LzmaDecoder, WritesBlocksOf1024AndReportsEach) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool filtered;
    };
    Bytes program = cat({'M', 'Z'}, random_bytes(49150, 2));
    for (std::size_t i = 1019; i < program.size(); i += 1024) program[i] = 0xE8;  // an operand across each block end
    const Case cases[] = {
        {"49152 bytes", english_text(49152, 1), false},
        {"3668 bytes", english_text(3668, 2), false},
        {"a program of 49152 bytes", program, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LzmaSettings s;
        Bytes packed = c.bytes;
        if (c.filtered) lzma_pack::apply_branch_filter(packed);
        const Bytes stream = cat(lzma_header(s, c.filtered), liblzma_encode(packed, s));
        const Decoded d = decode_alone(stream, c.bytes.size());
        std::vector<DWORD> expected(c.bytes.size() / 1024, 1024);
        if (c.bytes.size() % 1024) expected.push_back(DWORD(c.bytes.size() % 1024));
        EXPECT_EQ(reports, expected);
        EXPECT_TRUE(d.bytes == c.bytes);
        expect_sound(d, stream);
    }
}

namespace {

// A product's files in the record's order: a program, text, an empty file, records, noise,
// and text again that repeats the first (so that the stream's matches cross files).
std::vector<Bytes> product_files() {
    Bytes program = real_programs().empty() ? cat({'M', 'Z'}, binary_records(3000, 4)) : real_programs().front();
    Bytes text = english_text(30000, 8);
    Bytes again = cat(Bytes(text.begin(), text.begin() + 20000), english_text(5000, 9));
    return {program, text, {}, binary_records(4000, 6), random_bytes(5000, 10), again};
}

std::vector<std::span<const std::uint8_t>> spans_of(const std::vector<Bytes>& files) {
    return std::vector<std::span<const std::uint8_t>>(files.begin(), files.end());
}

}  // namespace

// Each file is the next stretch of the one stream, whether the files before it were written
// or passed over.
TEST(LzmaDecoder, DecodesOneStreamAcrossFilesWrittenOrPassedOver) {
    const std::vector<Bytes> files = product_files();
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of(files));
    ASSERT_EQ(solid.parts.size(), files.size());
    const std::vector<std::vector<bool>> passed_over = {
        {false, false, false, false, false, false},
        {true, true, true, true, true, false},
        {true, false, true, false, true, false},
        {false, true, false, true, false, true},
    };
    for (const std::vector<bool>& skip : passed_over) {
        BeginPayloads();
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "file " << i << (skip[i] ? " passed over" : " written"));
            if (skip[i]) {
                EXPECT_TRUE(SkipPayload(solid.parts[i].data(), DWORD(solid.parts[i].size()), DWORD(files[i].size())));
                continue;
            }
            const Decoded d = decode_entry(solid.parts[i], files[i].size());
            EXPECT_TRUE(d.bytes == files[i]);
            expect_sound(d, solid.parts[i]);
        }
        EndPayloads();
    }
}

// A second installation in the same process starts the stream afresh.
TEST(LzmaDecoder, DecodesTheSameStreamTwiceInOneRun) {
    const std::vector<Bytes> files = product_files();
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of(files));
    for (int run = 0; run < 2; ++run) {
        BeginPayloads();
        for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(decode_entry(solid.parts[i], files[i].size()).bytes == files[i]);
        EndPayloads();
    }
}

// Input that runs out stops the file there; bytes left over are counted; a header, an
// opening or a distance that breaks the format's rules stops it before the bad bytes.
TEST(LzmaDecoder, RefusesDamagedStreamsAtOnce) {
    const Bytes text = english_text(20000, 12);
    LzmaSettings s;
    const Bytes sound = installer_stream(text, s);
    auto with_byte = [&](std::size_t index, std::uint8_t value) {
        Bytes damaged = sound;
        damaged[index] = value;
        return damaged;
    };
    LzmaSettings looking_back = s;
    looking_back.preset_dictionary = english_text(5000, 12);
    LzmaSettings end_mark = s;
    end_mark.end_mark = true;
    LzmaSettings huge = s;
    huge.dictionary = (1u << 30) + 1;

    struct Case {
        const char* name;
        Bytes stream;
        std::size_t size;
        bool missing;    // the input runs out
        bool damaged;    // the format's rules are broken
        std::size_t left_over;
    };
    const Case cases[] = {
        {"cut short by a byte", Bytes(sound.begin(), sound.end() - 1), text.size(), true, false, 0},
        {"cut within the header", Bytes(sound.begin(), sound.begin() + 4), text.size(), false, true, 4},
        {"cut within the opening", Bytes(sound.begin(), sound.begin() + 8), text.size(), true, false, 2},
        {"a byte over", cat(sound, {0}), text.size(), false, false, 1},
        {"properties past the last", with_byte(0, 225), text.size(), false, true, sound.size()},
        {"five literal bits", with_byte(0, (0 * 5 + 1) * 9 + 4), text.size(), false, true, sound.size()},
        {"an unknown filter", with_byte(5, 2), text.size(), false, true, sound.size()},
        {"a window beyond the limit", cat(lzma_header(huge, false), Bytes(sound.begin() + 6, sound.end())), text.size(),
         false, true, sound.size()},
        {"an opening that is not zero", with_byte(6, 1), text.size(), false, true, sound.size() - 6},
        {"a distance before the start", installer_stream(text, looking_back), text.size(), false, true, 0},
        {"an end mark inside the file", installer_stream(text, end_mark), text.size() + 1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode_alone(c.stream, c.size);
        EXPECT_FALSE(d.whole);
        EXPECT_EQ(d.check.InputMissing != 0, c.missing);
        EXPECT_EQ(d.check.StreamDamaged != 0, c.damaged);
        if (c.left_over) {
            EXPECT_EQ(d.check.InputLeftOver, c.left_over);
        }
        if (c.missing || c.damaged) {
            EXPECT_LT(d.bytes.size(), c.size);
            // What was written is what the stream held up to the failure.
            EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), text.begin()));
        } else {
            EXPECT_TRUE(d.bytes == text);
        }
    }
}

// A file whose stream fails leaves the decoder failed: the next files are not decoded from
// a stream that lost its place.
TEST(LzmaDecoder, StopsTheFilesAfterAFailedOne) {
    const std::vector<Bytes> files = product_files();
    const lzma_pack::SolidStream solid = lzma_pack::encode_solid(spans_of(files));
    BeginPayloads();
    EXPECT_TRUE(decode_entry(solid.parts[0], files[0].size()).bytes == files[0]);
    const Bytes cut(solid.parts[1].begin(), solid.parts[1].end() - 1);
    const Decoded short_part = decode_entry(cut, files[1].size());
    EXPECT_FALSE(short_part.whole);
    EXPECT_NE(short_part.check.InputMissing, 0u);
    EXPECT_FALSE(SkipPayload(solid.parts[2].data(), DWORD(solid.parts[2].size()), DWORD(files[2].size())));
    const Decoded next = decode_entry(solid.parts[3], files[3].size());
    EXPECT_FALSE(next.whole);
    EXPECT_TRUE(next.check.StreamDamaged);
    EXPECT_TRUE(next.bytes.empty());
    EndPayloads();
}
