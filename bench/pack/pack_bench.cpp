// Packing throughput of a large generated product (more than 50 MB of mixed files): on
// one thread, and on every core as tarrowin-pack and tarrowin-build run it. The files
// are held in memory, so the figures are the compression's and the record's, not the disk's.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <thread>

#include "product_pack.h"

namespace {

const std::size_t PRODUCT_BYTES = 52'000'000;

// Text, tables of numbers, program-like bytes and noise, in files of 20 KB to 4 MB.
std::string file_content(int kind, std::size_t size, std::mt19937& random) {
    static const char* const words[] = {"archive", "balance", "cluster", "drawing", "element", "fortune",
                                        "gallery", "horizon", "journal", "kitchen", "library", "mission"};
    std::string bytes;
    bytes.reserve(size + 32);
    while (bytes.size() < size) {
        switch (kind) {
        case 0:
            bytes += words[random() % 12];
            bytes += random() % 11 ? " " : ".\r\n";
            break;
        case 1:
            bytes += std::to_string(random() % 1000000) + ";" + std::to_string(random() % 50) + "\r\n";
            break;
        case 2: {
            static const char* const code[] = {"\x55\x8b\xec", "\x83\xec\x10", "\x8b\x45\x08", "\xc3", "\x6a\x00"};
            bytes += code[random() % 5];
            if (random() % 4 == 0) bytes.push_back(static_cast<char>(random()));
            break;
        }
        default:
            bytes.push_back(static_cast<char>(random()));
        }
    }
    bytes.resize(size);
    return bytes;
}

struct Product {
    std::map<std::string, std::string> files;  // path -> bytes, the description among them
    std::size_t bytes = 0;
};

const Product& large_product() {
    static const Product product = [] {
        Product p;
        std::mt19937 random(5011);
        std::string ini = "[product]\nname = Large\nversion = 1.0\ntagline = Big\npublisher = Bench Works\n"
                          "web_page = http://bench.example/\nsupport_email = b@bench.example\n"
                          "file_timestamp = 2005-01-01 00:00:00\n";
        for (int i = 0; p.bytes < PRODUCT_BYTES; ++i) {
            const std::size_t size = i % 10 == 0 ? 4'000'000 : 20'000 + random() % 600'000;
            const std::string name = "f" + std::to_string(i) + ".bin";
            p.files["bench/" + name] = file_content(i % 4, size, random);
            p.bytes += size;
            ini += "[entry]\nfile = " + name + "\nflags = " + (i == 0 ? "ENTRY_TO_WINDOWS_DIR" : "ENTRY_IN_PROGRAM_DIR") +
                   "\n";
        }
        p.files["bench/product.ini"] = ini;
        p.files["bench/LICENSE.txt"] = "Licence.\r\n";
        return p;
    }();
    return product;
}

void pack_large_product(benchmark::State& state) {
    const Product& product = large_product();
    pack::PackOptions options;
    options.art_dir = TARROWIN_SOURCE_DIR "/resources/art";
    options.banner_font = TARROWIN_BINARY_DIR "/lib/tarrowin/resources/banner-font.bin";
    options.threads = static_cast<unsigned>(state.range(0));
    const pack::FileReader reader = [&](const std::string& path) -> std::optional<std::string> {
        if (auto found = product.files.find(path); found != product.files.end()) return found->second;
        return pack::read_host_file(path);
    };
    for (auto _ : state) benchmark::DoNotOptimize(pack::pack_product("bench/product.ini", options, reader));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(product.bytes));
    state.counters["MB_per_s"] = benchmark::Counter(double(state.iterations()) * double(product.bytes) / 1e6,
                                                    benchmark::Counter::kIsRate);
    state.counters["product_MB"] = double(product.bytes) / 1e6;
    state.counters["threads"] = options.threads;
}

}  // namespace

BENCHMARK(pack_large_product)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_MAIN();
