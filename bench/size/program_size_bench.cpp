// The size of the Windows programs: what each costs beyond its resources (the code, data,
// import tables and headers that every product's setup.exe, and every uninstaller, carries),
// reported as counters; the example's setup.exe also built again with codec = lzma.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pe/image.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLzmaWork = TARROWIN_BINARY_DIR "/bench-work/size/example-lzma";

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A copy of the example's folder whose description asks for codec = lzma, built; its
// setup.exe, or nothing when the build failed.
fs::path build_example_with_lzma() {
    fs::remove_all(kLzmaWork);
    fs::create_directories(kLzmaWork);
    const fs::path copy = kLzmaWork / "resources";
    fs::copy(TARROWIN_SOURCE_DIR "/resources", copy, fs::copy_options::recursive);
    std::string ini = read_text(copy / "product.ini");
    ini.replace(ini.find("[product]\n"), 10, "[product]\ncodec = lzma\n");
    std::ofstream(copy / "product.ini", std::ios::binary | std::ios::trunc) << ini;
    const std::string command = std::string(TARROWIN_BUILD " '") + (copy / "product.ini").string() + "' '" +
                                (kLzmaWork / "out").string() + "' > '" + (kLzmaWork / "log.txt").string() + "' 2>&1";
    return std::system(command.c_str()) == 0 ? kLzmaWork / "out" / "setup.exe" : fs::path();
}

void windows_program_size(benchmark::State& state, const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    if (program.empty() || !in) {
        state.SkipWithError(("no " + program.string() + ": the i686-w64-mingw32 cross compiler is missing, or its build "
                             "failed").c_str());
        return;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint32_t resources = 0;
    for (auto _ : state) {
        const pe::Result<pe::Image> read = pe::read_image(bytes);
        if (!read) {
            state.SkipWithError(("unreadable program file: " + read.error).c_str());
            return;
        }
        resources = 0;
        for (const pe::Section& s : read->sections)
            if (s.name == ".rsrc") resources = s.raw_size;
    }
    state.counters["file_bytes"] = double(bytes.size());
    state.counters["rsrc_bytes"] = double(resources);
    state.counters["beyond_rsrc_bytes"] = double(bytes.size() - resources);
    state.counters["beyond_rsrc_KB"] = double(bytes.size() - resources) / 1024.0;
}

}  // namespace

// The example's setup program, built again with the LZMA codec, and the uninstaller
// tarrowin-build made for the second example.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("windows_program_size/setup", windows_program_size,
                                 fs::path(TARROWIN_BINARY_DIR "/win32/tarrowin.exe"));
    benchmark::RegisterBenchmark("windows_program_size/setup_lzma", windows_program_size, build_example_with_lzma());
    benchmark::RegisterBenchmark("windows_program_size/uninstaller", windows_program_size, fs::path(TARROWIN_UNINSTALLER));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
