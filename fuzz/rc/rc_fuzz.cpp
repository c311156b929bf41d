// Any bytes as a resource script: compiled, the script is everything before the first zero
// byte and every other file it names (a header, a data file) is what follows it. The outcome
// is a result or a CompileError that names the script's line; every dialog compiled must
// read back as a template through winsim's dialog reader, which takes it at run time, and
// every version resource must be one node whose length is its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "require.h"
#include "script_compiler.h"
#include "user/dialog_template.h"

namespace {

using fuzz_support::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string script = input.substr(0, split);
    const std::optional<std::string> other =
        split == std::string::npos ? std::nullopt : std::optional<std::string>(input.substr(split + 1));
    rc::FileReader reader = [&](const std::string& path) -> std::optional<std::string> {
        if (path == "main.rc") return script;
        return other;
    };
    rc::CompiledScript compiled;
    try {
        compiled = rc::compile_script("main.rc", {}, reader);
    } catch (const rc::CompileError& e) {
        require(!e.where().file.empty());
        return 0;
    }
    for (const rc::CompiledResource& resource : compiled.resources) {
        if (resource.type.is_text()) continue;
        if (resource.type.number == rc::TYPE_DIALOG)
            require(winsim::user::parse_dialog_template(resource.data.data(), resource.data.size()).has_value());
        if (resource.type.number == rc::TYPE_VERSION)
            require(resource.data.size() >= 6 && (resource.data[0] | resource.data[1] << 8) == int(resource.data.size()));
    }
    return 0;
}
