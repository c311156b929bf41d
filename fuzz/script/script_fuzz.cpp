// Any bytes as the scripted user's script: either a message that names the script and the
// line at fault, or commands that each come from a line of their own, in order, with a verb
// of the language and what that verb needs (a sleep never runs for a negative time).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "session/script.h"
#include "require.h"

namespace {

constexpr const char* kScript = "fuzz.script";
constexpr const char* kVerbs[] = {"wait", "click", "dblclick", "select", "type", "key",
                                  "expect", "shot", "drag", "close", "sleep", "wheel"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz_support::require;
    using winsim::session::ScriptedUser;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const long lines = fuzz_support::lines_of(text);
    std::string error;
    std::unique_ptr<ScriptedUser> user = ScriptedUser::parse(kScript, text, error);
    if (!user) {
        const long line = fuzz_support::line_named(error, kScript);
        require(line >= 1 && line <= lines);
        return 0;
    }
    int previous = 0;
    for (const ScriptedUser::Command& c : user->commands()) {
        require(c.line > previous && c.line <= lines);
        previous = c.line;
        require(std::find(std::begin(kVerbs), std::end(kVerbs), c.verb) != std::end(kVerbs));
        if (c.verb == "dblclick" || c.verb == "select" || c.verb == "expect") require(c.has_id);
        if (c.verb == "sleep") require(c.numbers[0] >= 0);
        if (c.verb == "wheel") {
            require(c.has_id && c.numbers[0] != 0 && c.numbers[0] >= -100 && c.numbers[0] <= 100);
        }
    }
    return 0;
}
