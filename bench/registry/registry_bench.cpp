// Looking up, setting and reading back values of one key that holds very many of them, as a
// hostile or long-lived registry may: each look-up should cost the same at any count.
#include <benchmark/benchmark.h>

#include <string>

#include "registry/regedit_format.h"
#include "registry/registry_key.h"

namespace {

using winsim::registry::RegistryKey;

RegistryKey key_with_values(int count) {
    RegistryKey key("Crowded");
    for (int i = 0; i < count; ++i) key.set_value("Value" + std::to_string(i), 1, "data");
    return key;
}

void BM_FindValue(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RegistryKey key = key_with_values(count);
    const std::string last = "VALUE" + std::to_string(count - 1);
    for (auto _ : state) benchmark::DoNotOptimize(key.find_value(last));
}
BENCHMARK(BM_FindValue)->Arg(1000)->Arg(200000);

void BM_SetExistingValue(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RegistryKey key = key_with_values(count);
    const std::string last = "value" + std::to_string(count - 1);
    for (auto _ : state) key.set_value(last, 1, "other");
}
BENCHMARK(BM_SetExistingValue)->Arg(1000)->Arg(200000);

void BM_ReadHiveWithManyValues(benchmark::State& state) {
    RegistryKey root("HKEY_LOCAL_MACHINE");
    RegistryKey& key = root.child("Software");
    for (int i = 0; i < 200000; ++i) key.set_value("Value" + std::to_string(i), 1, std::string("data\0", 5));
    const std::string text = winsim::registry::format_regedit(root);
    for (auto _ : state) benchmark::DoNotOptimize(winsim::registry::parse_regedit(text, "HKEY_LOCAL_MACHINE"));
}
BENCHMARK(BM_ReadHiveWithManyValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
