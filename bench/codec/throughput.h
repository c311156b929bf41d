// How the codec benchmarks count bytes: megabytes of 10^6 bytes a second, beside Google
// Benchmark's bytes_per_second, which counts 2^20 bytes to the MB.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

inline void count_decimal_megabytes(benchmark::State& state, std::size_t bytes_per_iteration) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes_per_iteration));
    state.counters["MB_per_s"] = benchmark::Counter(double(state.iterations()) * double(bytes_per_iteration) / 1e6,
                                                    benchmark::Counter::kIsRate);
}
