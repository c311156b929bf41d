// The check before the welcome box on 100 MB of payloads: a hundred resources of 1,000,000
// bytes each, checksummed as stored, with the record's checksums. The goal: under 0.3 s of
// one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/install_data.h"
#include "test_payloads.h"
#include "winsim/resource_table.h"

namespace {

const int PAYLOAD_COUNT = 100;
const DWORD PAYLOAD_SIZE = 1000000;

std::vector<ManifestEntry> BenchEntries(PAYLOAD_COUNT);
std::vector<std::vector<unsigned char>> Streams(PAYLOAD_COUNT);
std::vector<std::string> Names(PAYLOAD_COUNT);
std::vector<winsim::Resource> Resources;

InstallManifest MakeManifest() {
    std::mt19937 random(100);
    for (int i = 0; i < PAYLOAD_COUNT; ++i) {
        Streams[i].resize(PAYLOAD_SIZE);
        for (unsigned char& b : Streams[i]) b = static_cast<unsigned char>(random());
        Names[i] = "PAYLOAD" + std::to_string(i);
        ManifestEntry& e = BenchEntries[i];
        std::snprintf(e.FileName, sizeof e.FileName, "file%d.bin", i);
        e.Flags = i == 0 ? 0x12 : 0x11;
        std::strcpy(e.ResourceName, Names[i].c_str());
        std::strcpy(e.ShortcutName, "-");
        e.UncompressedSize = 2 * PAYLOAD_SIZE;
        e.CompressedSize = PAYLOAD_SIZE;
        e.PayloadCrc = Crc32(0, Streams[i].data(), PAYLOAD_SIZE);
        Resources.push_back(winsim::Resource{{10, nullptr}, {0, Names[i].c_str()}, Streams[i].data(), PAYLOAD_SIZE});
    }
    winsim::register_module_resources(winsim::ResourceTable{Resources.data(), Resources.size()});
    return TestManifest(BenchEntries.data(), PAYLOAD_COUNT, 0);
}

}  // namespace

InstallManifest Manifest = MakeManifest();

namespace {

void verify_100_mb_of_payloads(benchmark::State& state) {
    for (auto _ : state) {
        if (!VerifyInstallData()) state.SkipWithError("the payloads did not pass their check");
    }
    const double bytes = double(PAYLOAD_COUNT) * PAYLOAD_SIZE;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["MB_per_s"] = benchmark::Counter(double(state.iterations()) * bytes / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(verify_100_mb_of_payloads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
