// The README's script example and machine settings, run as written: a reader who copies them
// gets a whole installation into the folder the script types.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "installer_run.h"

namespace fs = std::filesystem;

namespace {

// The first fenced block after the heading line `heading` in the README.
std::string BlockAfter(const std::string& readme, const std::string& heading) {
    std::size_t at = readme.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    std::size_t open = readme.find("\n```\n", at);
    if (open == std::string::npos) return "";
    open += 5;
    std::size_t close = readme.find("\n```\n", open);
    return close == std::string::npos ? "" : readme.substr(open, close - open + 1);
}

}  // namespace

TEST(ReadmeExample, ScriptRunsAsWrittenOnTheMachineItDescribes) {
    std::ifstream file(TARROWIN_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string script = BlockAfter(text.str(), "### Scripts");
    const std::string drives = BlockAfter(text.str(), "### The simulated machine");
    ASSERT_NE(script.find("wheel #"), std::string::npos) << script;
    ASSERT_NE(drives.find("D = fixed"), std::string::npos) << drives;

    InstallerRun run("readme-example");
    run.set_machine_ini(drives);
    ASSERT_EQ(run.run(script), 1) << run.output();
    EXPECT_TRUE(fs::exists(run.folder() / "location.png"));
    EXPECT_TRUE(fs::is_regular_file(run.host_path("D:\\Apps\\Sweeplux\\Sweeplux.exe")));
    EXPECT_TRUE(fs::is_regular_file(
        run.host_path("C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Startup\\Sweeplux.lnk")));
}
