// The registry of this process: bound to the current machine prefix.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/prefix.h"
#include "registry/registry_service.h"

namespace winsim::registry {

namespace {

struct Binding {
    std::filesystem::path root;
    std::unique_ptr<RegistryService> service;
};

Binding& binding() {
    static Binding current;
    return current;
}

// admin = no (or false, 0) in winsim.ini makes the user a plain one.
bool is_admin(std::string_view setting) {
    while (!setting.empty() && (setting.front() == ' ' || setting.front() == '\t'))
        setting.remove_prefix(1);
    while (!setting.empty() && (setting.back() == ' ' || setting.back() == '\t'))
        setting.remove_suffix(1);
    return !(names_equal(setting, "no") || names_equal(setting, "false") || setting == "0");
}

}  // namespace

bool RegistryService::prepare(std::string& error) {
    Binding& current = binding();
    const machine::Prefix& machine = machine::prefix();
    if (current.service && current.root == machine.root()) return true;
    bool admin = is_admin(machine.setting("machine", "admin", "yes"));
    auto service = std::make_unique<RegistryService>(machine.system_registry(), machine.user_registry(), admin);
    if (!service->load(error)) return false;
    current.root = machine.root();
    current.service = std::move(service);
    return true;
}

RegistryService& RegistryService::instance() {
    std::string error;
    if (!prepare(error)) {
        std::fprintf(stderr, "winsim: %s\n", unreadable_registry_message(error).c_str());
        std::exit(kUnreadableRegistryExit);
    }
    return *binding().service;
}

std::string unreadable_registry_message(const std::string& error) {
    return "cannot read the registry: " + error + ". The file is left as it is; the program stops.";
}

void RegistryService::forget() { binding().service.reset(); }

}  // namespace winsim::registry
