// The encoder's streams decode back to their input with both decoders, whatever the
// setting, and the settings that weigh their choices beat the published greedy encoder.
#include <gtest/gtest.h>

#include <thread>

#include "installer_decode.h"
#include "lzhuf_encoder.h"
#include "reference_decoder.h"
#include "test_inputs.h"

using namespace codec_test;

namespace {

struct NamedInput {
    const char* name;
    Bytes bytes;
};

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<NamedInput> round_trip_inputs() {
    Bytes far_repeats = joined({random_bytes(3000, 7), random_bytes(1090, 8)});
    far_repeats.insert(far_repeats.end(), far_repeats.begin(), far_repeats.begin() + 3000);
    return {
        {"empty", {}},
        {"one byte", {0x41}},
        {"two bytes", {0x20, 0x20}},
        {"run of one byte", run_of(0x00, 10000)},
        {"exact runs of 60", joined({run_of('a', 60), run_of('b', 60), run_of('c', 60), run_of('a', 60)})},
        // Runs just shorter and longer than the longest match, where taking it whole and
        // weighing the covered offsets part.
        {"runs around 60", joined({run_of('x', 59), run_of('y', 61), run_of('x', 121), english_text(200, 9)})},
        {"random", random_bytes(20000, 1)},
        {"text", english_text(30000, 2)},
        {"leading spaces", joined({run_of(' ', 300), english_text(2000, 3)})},
        {"far repeats across the ring's size", far_repeats},
        {"records rebuilding the tree", binary_records(12000, 4)},
        {"text, random and runs mixed", joined({english_text(5000, 5), random_bytes(3000, 6), run_of(0xFF, 700),
                                                binary_records(300, 7), english_text(5000, 5)})},
    };
}

constexpr lzhuf::Setting all_settings[] = {lzhuf::Setting::greedy, lzhuf::Setting::standard, lzhuf::Setting::best};

const char* name_of(lzhuf::Setting setting) {
    switch (setting) {
    case lzhuf::Setting::greedy: return "greedy";
    case lzhuf::Setting::standard: return "standard";
    case lzhuf::Setting::best: return "best";
    }
    return "?";
}

}  // namespace

TEST(Encoder, EverySettingsStreamsDecodeToTheirInputWithBothDecoders) {
    for (const NamedInput& input : round_trip_inputs()) {
        for (lzhuf::Setting setting : all_settings) {
            SCOPED_TRACE(testing::Message() << input.name << ", " << name_of(setting));
            Bytes stream = lzhuf::encode(input.bytes, {setting});
            EXPECT_EQ(reference::decode(stream, input.bytes.size()), input.bytes);
            InstallerDecoding installed = decode_with_installer(stream, std::uint32_t(input.bytes.size()));
            EXPECT_TRUE(installed.bytes == input.bytes);
            EXPECT_EQ(installed.input_used, stream.size()) << "the stream ends in bytes no code uses";
            EXPECT_EQ(installed.input_missing, 0u);
        }
    }
}

TEST(Encoder, WeighedSettingsBeatGreedyOnTextAndRecords) {
    for (const Bytes& input : {english_text(30000, 2), binary_records(12000, 4)}) {
        const std::size_t greedy = lzhuf::encode(input, {lzhuf::Setting::greedy}).size();
        EXPECT_LT(lzhuf::encode(input, {lzhuf::Setting::standard}).size(), greedy);
        EXPECT_LT(lzhuf::encode(input, {lzhuf::Setting::best}).size(), greedy);
    }
}

TEST(Encoder, BestIsNeverLargerThanGreedyOrStandard) {
    for (const NamedInput& input : round_trip_inputs()) {
        SCOPED_TRACE(input.name);
        const std::size_t best = lzhuf::encode(input.bytes, {lzhuf::Setting::best}).size();
        EXPECT_LE(best, lzhuf::encode(input.bytes, {lzhuf::Setting::greedy}).size());
        EXPECT_LE(best, lzhuf::encode(input.bytes, {lzhuf::Setting::standard}).size());
    }
}

TEST(Encoder, NoLargerThanThePublishedEncoderOnTheSharedVectors) {
    auto folder = vector_folder();
    if (!folder) GTEST_SKIP() << "no shared vectors beside this checkout";
    for (const char* name : {"leading-spaces", "long-run", "three-blocks", "records"}) {
        auto original = read_file(*folder / (std::string(name) + ".bin"));
        auto published = read_file(*folder / (std::string(name) + ".lzh"));
        ASSERT_TRUE(original && published);
        ASSERT_EQ(reference::decode(*published, original->size()), *original);
        // The greedy parse too: the benchmarks measure the settings against it.
        for (lzhuf::Setting setting : all_settings) {
            SCOPED_TRACE(testing::Message() << name << ", " << name_of(setting));
            Bytes ours = lzhuf::encode(*original, {setting});
            EXPECT_LE(ours.size(), published->size());
            EXPECT_EQ(reference::decode(ours, original->size()), *original);
        }
    }
}

// The packing encodes files on every core at once: the encoder must keep no shared state.
TEST(Encoder, ThreadsEncodingAtOnceGetTheSameBytesAsOneAtATime) {
    const std::vector<NamedInput> inputs = round_trip_inputs();
    for (lzhuf::Setting setting : {lzhuf::Setting::standard, lzhuf::Setting::best}) {
        SCOPED_TRACE(name_of(setting));
        std::vector<Bytes> alone;
        for (const NamedInput& input : inputs) alone.push_back(lzhuf::encode(input.bytes, {setting}));
        std::vector<Bytes> together(inputs.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < inputs.size(); ++i)
            threads.emplace_back([&, i] { together[i] = lzhuf::encode(inputs[i].bytes, {setting}); });
        for (std::thread& t : threads) t.join();
        for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(together[i], alone[i]) << inputs[i].name;
    }
}

// A long input is coded a stretch at a time, each seeing the ring's bytes before it. Short
// stretches over an input with runs, far repeats and text must give the greedy and standard
// streams of the whole input at once, byte for byte; the best setting chooses per stretch,
// so it must only decode back.
TEST(Encoder, StretchesGiveTheStreamOfTheWholeInput) {
    const Bytes input = joined({english_text(9000, 11), run_of('r', 4000), random_bytes(5000, 12),
                                english_text(9000, 11), binary_records(900, 13), run_of(0, 61), random_bytes(3000, 12)});
    for (std::size_t stretch : {std::size_t{1000}, std::size_t{4096}, std::size_t{7777}}) {
        for (lzhuf::Setting setting : all_settings) {
            SCOPED_TRACE(testing::Message() << "stretches of " << stretch << ", " << name_of(setting));
            const Bytes stream = lzhuf::encode(input, {setting, stretch});
            if (setting != lzhuf::Setting::best) {
                EXPECT_EQ(stream, lzhuf::encode(input, {setting}));
            }
            EXPECT_EQ(reference::decode(stream, input.size()), input);
            InstallerDecoding installed = decode_with_installer(stream, std::uint32_t(input.size()));
            EXPECT_TRUE(installed.bytes == input);
            EXPECT_EQ(installed.input_used, stream.size());
        }
    }
}

// The packing hands the encoder a file piece by piece as it reads it: the pieces' sizes must
// not show in the stream.
TEST(Encoder, InputGivenInPiecesGivesTheSameStream) {
    const Bytes input = joined({english_text(20000, 14), random_bytes(7000, 15), binary_records(500, 16)});
    for (lzhuf::Setting setting : all_settings) {
        SCOPED_TRACE(name_of(setting));
        const lzhuf::Options options{setting, 6000};
        Bytes pieces;
        lzhuf::StreamEncoder encoder(options, [&](std::span<const std::uint8_t> bytes) {
            pieces.insert(pieces.end(), bytes.begin(), bytes.end());
        });
        for (std::size_t at = 0, piece = 1; at < input.size(); at += piece, piece = piece * 3 % 4099 + 1)
            encoder.write(std::span<const std::uint8_t>(input).subspan(at, std::min(piece, input.size() - at)));
        encoder.finish();
        EXPECT_EQ(pieces, lzhuf::encode(input, options));
    }
}
