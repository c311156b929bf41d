// An installation writes every file of a product through CreateFileA, and a product may put
// tens of thousands into one folder: each file's cost must not grow with those already there.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scratch_machine.h"

namespace {

std::string file_name(const std::string& folder, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "\\File%05d.dat", i);
    return folder + name;
}

bool write_file(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL wrote = WriteFile(file, "data", 4, &written, nullptr);
    CloseHandle(file);
    return wrote && written == 4;
}

// N files made one after another in a folder that starts empty, as an installation makes them;
// `per_file` is the CPU time of one, which should stay flat as N grows.
void create_files_in_one_folder(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ScratchMachine machine;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = "C:\\Program Files\\Crowded" + std::to_string(round++);
        CreateDirectoryA(folder.c_str(), nullptr);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            if (!write_file(file_name(folder, i))) {
                state.SkipWithError("CreateFileA or WriteFile failed");
                return;
            }
        }
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(machine.host(folder), ec);
        state.ResumeTiming();
    }
    state.counters["per_file"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(create_files_in_one_folder)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);

// Opening one file of a crowded folder by a spelling that differs in case from the host's, so
// the name must be found without regard to case.
void open_in_other_case(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ScratchMachine machine;
    // Made on the host: how long winsim takes to make them is the other benchmark's business.
    const std::filesystem::path crowded = machine.host("C:\\Program Files") / "Crowded";
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "File%05d.dat", i);
        write_host_file(crowded / name, "data");
    }
    int i = 0;
    for (auto _ : state) {
        char name[64];
        std::snprintf(name, sizeof name, "C:\\PROGRAM FILES\\CROWDED\\FILE%05d.DAT", i);
        i = (i + 7919) % count;
        HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            state.SkipWithError("CreateFileA could not open an existing file");
            return;
        }
        CloseHandle(file);
    }
}
BENCHMARK(open_in_other_case)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
