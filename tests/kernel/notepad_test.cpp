#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "private_x_server.h"
#include "scratch_machine.h"

namespace {

struct NotepadRun {
    std::string output;
    int exit_code;
};

// Runs winsim-notepad on the scratch machine from `folder` with `arguments` (already quoted
// for the shell), headless unless `environment` says otherwise; after two minutes it is
// stopped (exit code 124).
NotepadRun notepad(const ScratchMachine& machine, const std::string& folder, const std::string& arguments,
                   const std::string& environment = "WINSIM_DISPLAY=headless") {
    std::string command = "cd '" + folder + "' && env " + environment + " WINSIM_PREFIX='" +
                          machine.root().string() + "' timeout 120 '" TARROWIN_BINARY_DIR "/bin/winsim-notepad' " +
                          arguments + " 2>/dev/null";
    NotepadRun run{"", -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(Notepad, HeadlessWritesTheFileToStandardOutput) {
    ScratchMachine machine;
    const std::string text = "Read me\r\nCaf\xE9\r\n";
    write_host_file(machine.drive('c') / "Orvane Tinkerware" / "Sweeplux" / "Swxguide.txt", text);
    const std::string home = machine.root().string();

    struct Case { std::string folder; std::string arguments; };
    const Case cases[] = {
        {home, "'\"C:\\orvane tinkerware\\SWEEPLUX\\Swxguide.txt\"'"},   // one quoted argument
        {home, "'C:\\Orvane' 'Tinkerware\\Sweeplux\\Swxguide.txt'"},       // split at the space
        {(machine.drive('c') / "Orvane Tinkerware" / "Sweeplux").string(), "Swxguide.txt"},
    };
    for (const Case& k : cases) {
        NotepadRun run = notepad(machine, k.folder, k.arguments);
        EXPECT_EQ(run.exit_code, 0) << k.arguments;
        EXPECT_EQ(run.output, text) << k.arguments;
    }
    // Started by a scripted run, nobody could close a window: the text is written out, though a
    // display is at hand. It is a private one, where a window opened by mistake would wait, so
    // the run has a time limit; and without the script the same start does open the window.
    PrivateXServer server(640, 480);
    ASSERT_TRUE(server.ready()) << server.error();
    ASSERT_TRUE(ProgramOnPath("xdotool")) << "xdotool is not installed (scripts/install-deps installs xdotool)";
    const std::string program_folder = (machine.drive('c') / "Orvane Tinkerware" / "Sweeplux").string();
    const std::string on_display = "WINSIM_DISPLAY=sdl DISPLAY=" + server.name();
    NotepadRun scripted = notepad(machine, program_folder, "Swxguide.txt", on_display + " WINSIM_SCRIPT=run.script");
    EXPECT_EQ(scripted.exit_code, 0) << "(124: it opened a window and waited)";
    EXPECT_EQ(scripted.output, text);
    const std::string watched = "cd '" + program_folder + "' || exit 9; env " + on_display + " WINSIM_PREFIX='" +
                                machine.root().string() + "' '" TARROWIN_BINARY_DIR
                                "/bin/winsim-notepad' Swxguide.txt 2>/dev/null & notepad=$!; DISPLAY=" +
                                server.name() +
                                " timeout 60 xdotool search --sync --onlyvisible --name 'Notepad$' >/dev/null;"
                                " found=$?; kill -KILL $notepad; wait $notepad; exit $found";
    const int status = std::system(watched.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no Notepad window came on the private display";

    NotepadRun missing = notepad(machine, home, "'C:\\nothing.txt'");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.output, "");
}
