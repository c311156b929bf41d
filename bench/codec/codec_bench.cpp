// Throughput of the payload decoder (to memory and to a host file) and of the encoder's
// settings, on the example build's product files, a large text and a large mixed input.
// The encoder's sizes are reported as counters, against the greedy parse's (the published
// encoder's choice): percent_of_greedy.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/payload_decoder.h"
#include "kernel/host_files.h"
#include "lzhuf_encoder.h"
#include "reference_decoder.h"
#include "test_inputs.h"
#include "throughput.h"

using namespace codec_test;

namespace {

struct Sample {
    std::string name;
    Bytes original;
    Bytes stream;        // the standard setting's, for the decoders
    std::size_t greedy;  // the greedy parse's stream size
};

std::vector<Sample>& samples() {
    static std::vector<Sample> all;
    return all;
}

void load_samples() {
    std::filesystem::path folder = std::filesystem::path(TARROWIN_SOURCE_DIR) / "resources" / "payload";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Bytes> executables;
    for (const auto& file : files) {
        auto bytes = read_file(file);
        if (!bytes) continue;
        samples().push_back({file.filename().string(), *bytes, {}, 0});
        if (file.extension() == ".exe") executables.push_back(*bytes);
    }
    samples().push_back({"large-text", english_text(4 << 20, 1), {}, 0});
    samples().push_back({"large-mixed", mixed_input(8 << 20, executables, 1), {}, 0});
    for (Sample& s : samples()) {
        s.stream = lzhuf::encode(s.original);
        s.greedy = lzhuf::encode(s.original, {lzhuf::Setting::greedy}).size();
    }
}

// Every example payload file, each encoded on its own as the packing does.
std::vector<const Sample*> payload_files() {
    std::vector<const Sample*> files;
    for (const Sample& s : samples()) {
        if (s.name.rfind("large-", 0) != 0) files.push_back(&s);
    }
    return files;
}

void decode_to_memory(benchmark::State& state, const Sample* s) {
    std::vector<unsigned char> out;
    out.reserve(s->original.size());
    for (auto _ : state) {
        out.clear();
        HANDLE handle = winsim::kernel::open_memory_output(out);
        DecodePayload(NULL, s->stream.data(), DWORD(s->stream.size()), DWORD(s->original.size()), handle, NULL);
        CloseHandle(handle);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != s->original) state.SkipWithError("decoded bytes differ from the original");
    count_decimal_megabytes(state, s->original.size());
}

// The same with the decoder kept to its plain code, as on a processor without SSE2.
void decode_to_memory_without_sse2(benchmark::State& state, const Sample* s) {
    AllowDecoderSse2(FALSE);
    decode_to_memory(state, s);
    AllowDecoderSse2(TRUE);
}

void decode_to_file(benchmark::State& state, const Sample* s) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("codec-bench-" + std::to_string(getpid()) + ".out");
    for (auto _ : state) {
        HANDLE handle = winsim::kernel::open_host_output(path);
        DecodePayload(NULL, s->stream.data(), DWORD(s->stream.size()), DWORD(s->original.size()), handle, NULL);
        CloseHandle(handle);
    }
    if (std::filesystem::file_size(path) != s->original.size()) state.SkipWithError("wrong file size");
    std::filesystem::remove(path);
    count_decimal_megabytes(state, s->original.size());
}

// The algorithm decoded one bit at a time into a growing vector: the baseline the
// installer's decoder is measured against.
void decode_plainly(benchmark::State& state, const Sample* s) {
    for (auto _ : state) benchmark::DoNotOptimize(reference::decode(s->stream, s->original.size()));
    count_decimal_megabytes(state, s->original.size());
}

// Encodes `files` one after another per iteration; sizes are their sums.
void encode(benchmark::State& state, std::vector<const Sample*> files, lzhuf::Setting setting) {
    std::size_t input = 0, greedy = 0, size = 0;
    for (const Sample* s : files) {
        input += s->original.size();
        greedy += s->greedy;
    }
    for (auto _ : state) {
        size = 0;
        for (const Sample* s : files) size += lzhuf::encode(s->original, {setting}).size();
    }
    count_decimal_megabytes(state, input);
    state.counters["input"] = double(input);
    state.counters["compressed"] = double(size);
    state.counters["percent"] = input == 0 ? 0.0 : 100.0 * double(size) / double(input);
    state.counters["percent_of_greedy"] = greedy == 0 ? 0.0 : 100.0 * double(size) / double(greedy);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    load_samples();
    for (const Sample& s : samples()) {
        benchmark::RegisterBenchmark(("decode_to_memory/" + s.name).c_str(), decode_to_memory, &s);
    }
    for (const Sample& s : samples()) {
        benchmark::RegisterBenchmark(("decode_to_memory_without_sse2/" + s.name).c_str(),
                                     decode_to_memory_without_sse2, &s);
    }
    for (const Sample& s : samples()) {
        benchmark::RegisterBenchmark(("decode_to_file/" + s.name).c_str(), decode_to_file, &s);
    }
    for (const Sample& s : samples()) {
        benchmark::RegisterBenchmark(("decode_plainly/" + s.name).c_str(), decode_plainly, &s);
    }
    const std::pair<const char*, lzhuf::Setting> settings[] = {
        {"encode_greedy/", lzhuf::Setting::greedy},
        {"encode_standard/", lzhuf::Setting::standard},
        {"encode_best/", lzhuf::Setting::best},
    };
    for (const auto& [prefix, setting] : settings) {
        for (const Sample& s : samples()) {
            benchmark::RegisterBenchmark((prefix + s.name).c_str(), encode, std::vector<const Sample*>{&s}, setting)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string(prefix) + "all-payload-files").c_str(), encode, payload_files(),
                                     setting)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
