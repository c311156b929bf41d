#include "scratch_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <commctrl.h>

#include "user/controls/control_classes.h"
#include "winsim/resource_table.h"

namespace fuzz_support {

namespace {

std::filesystem::path& machine_folder() {
    static std::filesystem::path folder;
    return folder;
}

void remove_machine() {
    std::error_code ignored;
    std::filesystem::remove_all(machine_folder(), ignored);
}

struct Registered {
    std::vector<std::unique_ptr<unsigned char[]>> copies;
    std::vector<winsim::Resource> table;
};

}  // namespace

void prepare_scratch_machine() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/winsim-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        std::abort();
    }
    machine_folder() = pattern;
    std::atexit(remove_machine);
    ::setenv("WINSIM_PREFIX", pattern.c_str(), 1);
    ::setenv("WINSIM_DISPLAY", "headless", 1);
    ::setenv("WINSIM_SCREEN", "640x480", 1);
    ::setenv("WINSIM_CLOCK", "virtual", 1);
    ::unsetenv("WINSIM_SCRIPT");
    // What a program's start does before its entry point, and what the installer does first.
    winsim::user::register_control_classes();
    InitCommonControls();
}

void use_resources(const std::vector<InputResource>& resources) {
    static Registered registered;
    registered.copies.clear();
    registered.table.clear();
    for (const InputResource& r : resources) {
        // A zero-size resource still gets an allocation of its own, so that reading it is a finding.
        auto copy = std::make_unique<unsigned char[]>(r.bytes.size());
        std::copy(r.bytes.begin(), r.bytes.end(), copy.get());
        registered.table.push_back(winsim::Resource{{r.type, nullptr}, {r.name, nullptr}, copy.get(),
                                                    static_cast<std::uint32_t>(r.bytes.size())});
        registered.copies.push_back(std::move(copy));
    }
    winsim::register_module_resources(winsim::ResourceTable{registered.table.data(), registered.table.size()});
}

}  // namespace fuzz_support
