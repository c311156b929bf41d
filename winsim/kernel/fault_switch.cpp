#include "kernel/fault_switch.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace winsim::kernel {

namespace {

struct FaultPlan {
    std::uint64_t writes_before_exit = 0;  // 0: no fault
    std::uint64_t writes_done = 0;
};

[[noreturn]] void refuse(std::string_view value) {
    std::fprintf(stderr, "winsim: WINSIM_FAULT=%.*s names no fault; known: exit-after-writes:N (N at least 1)\n",
                 int(value.size()), value.data());
    std::_Exit(kUnknownFaultExit);
}

FaultPlan read_plan() {
    FaultPlan plan;
    const char* text = std::getenv("WINSIM_FAULT");
    if (!text || !*text) return plan;
    std::string_view value(text);
    constexpr std::string_view kExitAfterWrites = "exit-after-writes:";
    if (!value.starts_with(kExitAfterWrites)) refuse(value);
    std::string_view count = value.substr(kExitAfterWrites.size());
    auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), plan.writes_before_exit);
    if (error != std::errc() || end != count.data() + count.size() || plan.writes_before_exit == 0) refuse(value);
    return plan;
}

FaultPlan& plan() {
    static FaultPlan instance = read_plan();
    return instance;
}

}  // namespace

void check_fault_switch() { plan(); }

void count_file_write() {
    FaultPlan& p = plan();
    if (p.writes_before_exit == 0) return;
    if (++p.writes_done < p.writes_before_exit) return;
    // No handler, no flush, no destructor runs: what the writes stored is all that remains.
    ::kill(::getpid(), SIGKILL);
}

}  // namespace winsim::kernel
