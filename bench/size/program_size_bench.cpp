// The size of the Windows program: what it costs beyond its resources (the code, data,
// import tables and headers that every product's setup.exe carries), reported as counters.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pe_image.h"

namespace {

const char kProgram[] = TARROWIN_BINARY_DIR "/win32/tarrowin.exe";

void windows_program_size(benchmark::State& state) {
    std::ifstream in(kProgram, std::ios::binary);
    if (!in) {
        state.SkipWithError("no build/win32/tarrowin.exe: the i686-w64-mingw32 cross compiler is missing");
        return;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint32_t resources = 0;
    for (auto _ : state) {
        pe::ReadResult read = pe::read_image(bytes);
        if (!read.image) {
            state.SkipWithError(("unreadable program file: " + read.error).c_str());
            return;
        }
        resources = 0;
        for (const pe::Section& s : read.image->sections)
            if (s.name == ".rsrc") resources = s.raw_size;
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.counters["rsrc_bytes"] = double(resources);
    state.counters["beyond_rsrc_bytes"] = double(bytes.size() - resources);
    state.counters["beyond_rsrc_KB"] = double(bytes.size() - resources) / 1024.0;
}
BENCHMARK(windows_program_size);

}  // namespace

BENCHMARK_MAIN();
