// The size of the Windows programs: what each costs beyond its resources (the code, data,
// import tables and headers that every product's setup.exe, and every uninstaller, carries),
// reported as counters.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pe_image.h"

namespace {

void windows_program_size(benchmark::State& state, const char* program) {
    std::ifstream in(program, std::ios::binary);
    if (!in) {
        state.SkipWithError((std::string("no ") + program + ": the i686-w64-mingw32 cross compiler is missing").c_str());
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
// The example's setup program, and the uninstaller tarrowin-build made for the second example.
BENCHMARK_CAPTURE(windows_program_size, setup, TARROWIN_BINARY_DIR "/win32/tarrowin.exe");
BENCHMARK_CAPTURE(windows_program_size, uninstaller, TARROWIN_UNINSTALLER);

}  // namespace

BENCHMARK_MAIN();
