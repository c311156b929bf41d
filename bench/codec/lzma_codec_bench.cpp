// The LZMA codec beside liblzma's own decoder, on the same streams: the installer's decoding
// alone (installer_stream), the whole payload path with its blocks and the x86 branch filter
// (installer_payloads), and liblzma's raw decoder (liblzma). CPU time, medians of repetitions.
// Counters give the stream against the LZHUF codec's streams of the same files, and the
// window the installer allocates for it.
#include <benchmark/benchmark.h>

#include <lzma.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/lzma_stream.h"
#include "core/payload_decoder.h"
#include "kernel/host_files.h"
#include "lzhuf_encoder.h"
#include "lzma_encoder.h"
#include "test_inputs.h"
#include "throughput.h"

using namespace codec_test;

namespace {

struct Sample {
    std::string name;
    std::vector<Bytes> files;
    Bytes joined;                 // the files one after the other, as decoded
    lzma_pack::SolidStream solid;
    Bytes stream;                 // the parts one after the other
    std::size_t lzhuf_size = 0;   // the LZHUF codec's streams of the same files, each on its own
};

std::vector<Sample>& samples() {
    static std::vector<Sample> all;
    return all;
}

std::vector<Bytes> read_files(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<Bytes> files;
    for (const std::string& name : names)
        if (auto bytes = read_file(folder + "/" + name)) files.push_back(*bytes);
    return files;
}

void add_sample(const std::string& name, std::vector<Bytes> files) {
    if (files.empty()) return;
    Sample s;
    s.name = name;
    s.files = std::move(files);
    std::vector<std::span<const std::uint8_t>> spans;
    for (const Bytes& f : s.files) {
        spans.push_back(f);
        s.joined.insert(s.joined.end(), f.begin(), f.end());
        s.lzhuf_size += lzhuf::encode(f).size();
    }
    s.solid = lzma_pack::encode_solid(spans);
    for (const Bytes& part : s.solid.parts) s.stream.insert(s.stream.end(), part.begin(), part.end());
    samples().push_back(std::move(s));
}

void load_samples() {
    const std::string payload = std::string(TARROWIN_SOURCE_DIR) + "/resources/payload";
    const std::vector<Bytes> example = read_files(payload, {"Swxremov.exe", "Swxupdt.exe", "Sweeplux.exe",
                                                            "Sweeplux.hlp", "Swxguide.txt", "Swxplugs.dat",
                                                            "Swxbuy.txt", "Swxinfo.txt"});
    add_sample("example-product", example);
    add_sample("large-text", {english_text(4 << 20, 1)});
    add_sample("large-mixed", {mixed_input(8 << 20, {example[0], example[1], example[2]}, 1)});
    // Genuine Windows programs where Debian's cross compiler and Wine left them.
    add_sample("machine-programs",
               read_files("/usr/lib/i386-linux-gnu/wine/i386-windows",
                          {"comdlg32.dll", "msi.dll", "shlwapi.dll", "riched20.dll", "winhttp.dll", "regedit.exe"}));
}

// The installer's decoding of the whole stream into memory, in one call.
void installer_stream(benchmark::State& state, const Sample* s) {
    LzmaHeader header;
    ReadLzmaHeader(s->stream.data(), DWORD(s->stream.size()), &header);
    std::vector<std::uint8_t> window(LzmaWindowSize(&header));
    Bytes out(s->joined.size());
    for (auto _ : state) {
        StartLzmaStream(&header, window.data());
        FeedLzmaInput(s->stream.data() + LZMA_HEADER_SIZE, DWORD(s->stream.size() - LZMA_HEADER_SIZE));
        if (DecodeLzmaBytes(out.data(), DWORD(out.size())) != LZMA_DONE) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(out.data());
    }
    count_decimal_megabytes(state, out.size());
    state.counters["window_bytes"] = double(window.size());
}

// As the installer decodes: every file in its 1024-byte blocks, the programs' branch targets
// restored, the window allocated and freed once a run.
void installer_payloads(benchmark::State& state, const Sample* s) {
    std::vector<unsigned char> out;
    out.reserve(s->joined.size());
    for (auto _ : state) {
        out.clear();
        BeginPayloads();
        for (std::size_t i = 0; i < s->files.size(); ++i) {
            HANDLE handle = winsim::kernel::open_memory_output(out);
            DecodePayload(NULL, s->solid.parts[i].data(), DWORD(s->solid.parts[i].size()), DWORD(s->files[i].size()),
                          handle, NULL);
            CloseHandle(handle);
        }
        EndPayloads();
    }
    std::size_t at = 0;
    for (const Bytes& f : s->files) {
        if (!std::equal(f.begin(), f.end(), out.begin() + std::ptrdiff_t(at))) state.SkipWithError("files differ");
        at += f.size();
    }
    count_decimal_megabytes(state, s->joined.size());
}

// liblzma's raw decoder on the same stream, into memory, in one call.
void liblzma_raw(benchmark::State& state, const Sample* s) {
    LzmaHeader header;
    ReadLzmaHeader(s->stream.data(), DWORD(s->stream.size()), &header);
    lzma_options_lzma options{};
    options.dict_size = header.DictionarySize;
    options.lc = header.LiteralContextBits;
    options.lp = header.LiteralPositionBits;
    options.pb = header.PositionBits;
    lzma_set_ext_size(options, s->joined.size());
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes out(s->joined.size());
    for (auto _ : state) {
        lzma_stream coder = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&coder, filters) != LZMA_OK) state.SkipWithError("liblzma refused the settings");
        coder.next_in = s->stream.data() + LZMA_HEADER_SIZE;
        coder.avail_in = s->stream.size() - LZMA_HEADER_SIZE;
        coder.next_out = out.data();
        coder.avail_out = out.size();
        if (lzma_code(&coder, LZMA_FINISH) != LZMA_STREAM_END) state.SkipWithError("liblzma failed");
        lzma_end(&coder);
        benchmark::DoNotOptimize(out.data());
    }
    count_decimal_megabytes(state, out.size());
}

// What the packing gives: the stream against the LZHUF codec's, and liblzma's time for it.
void encode(benchmark::State& state, const Sample* s) {
    std::vector<std::span<const std::uint8_t>> spans(s->files.begin(), s->files.end());
    for (auto _ : state) benchmark::DoNotOptimize(lzma_pack::encode_solid(spans));
    count_decimal_megabytes(state, s->joined.size());
    state.counters["input"] = double(s->joined.size());
    state.counters["lzma"] = double(s->stream.size());
    state.counters["lzhuf"] = double(s->lzhuf_size);
    state.counters["percent_of_lzhuf"] = 100.0 * double(s->stream.size()) / double(s->lzhuf_size);
    state.counters["window_bytes"] = double(s->solid.dictionary_size);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    load_samples();
    for (const Sample& s : samples()) {
        using Function = void (*)(benchmark::State&, const Sample*);
        const std::pair<const char*, Function> decoders[] = {
            {"installer_stream/", installer_stream}, {"installer_payloads/", installer_payloads}, {"liblzma/", liblzma_raw}};
        for (auto [name, function] : decoders) {
            benchmark::RegisterBenchmark((std::string(name) + s.name).c_str(), function, &s)
                ->MeasureProcessCPUTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Sample& s : samples())
        benchmark::RegisterBenchmark(("encode/" + s.name).c_str(), encode, &s)
            ->MeasureProcessCPUTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
