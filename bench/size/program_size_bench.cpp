// The size of the Windows program: what it costs beyond its resources (the code, data,
// import tables and headers that every product's setup.exe carries), reported as counters;
// for the example build as it is (the LZHUF codec) and built again with codec = lzma.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pe_image.h"

namespace fs = std::filesystem;

namespace {

const char kProgram[] = TARROWIN_BINARY_DIR "/win32/tarrowin.exe";
const fs::path kLzmaWork = TARROWIN_BINARY_DIR "/bench-work/size/example-lzma";

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The example's description with codec = lzma and its files named where they are.
fs::path build_example_with_lzma() {
    const std::string resources = TARROWIN_SOURCE_DIR "/resources/";
    std::string ini = read_text(resources + "product.ini");
    ini.replace(ini.find("[product]\n"), 10, "[product]\ncodec = lzma\nlicense = " + resources + "LICENSE.txt\n");
    for (std::size_t at; (at = ini.find("source = payload/")) != std::string::npos;)
        ini.replace(at, 17, "source = " + resources + "payload/");
    fs::remove_all(kLzmaWork);
    fs::create_directories(kLzmaWork);
    std::ofstream(kLzmaWork / "product.ini") << ini;
    const std::string command = std::string(TARROWIN_BUILD " '") + (kLzmaWork / "product.ini").string() + "' '" +
                                (kLzmaWork / "out").string() + "' > '" + (kLzmaWork / "log.txt").string() + "' 2>&1";
    return std::system(command.c_str()) == 0 ? kLzmaWork / "out" / "setup.exe" : fs::path();
}

void program_size(benchmark::State& state, const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    if (program.empty() || !in) {
        state.SkipWithError("no program: the i686-w64-mingw32 cross compiler is missing, or its build failed");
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("windows_program_size", program_size, fs::path(kProgram));
    benchmark::RegisterBenchmark("windows_program_size/lzma", program_size, build_example_with_lzma());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
