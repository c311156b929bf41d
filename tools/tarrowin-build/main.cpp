// tarrowin-build: one product's installer from its description, in one command.
//   tarrowin-build [--best] [--sign "COMMAND"] PRODUCT.INI OUTDIR [-j THREADS] [-d DEPFILE] [--keep DIR] [--kit DIR]
// --best compresses with the encoder's best setting: smaller, slower, for release.
// --sign runs COMMAND through the command interpreter, with {in} and {out} standing for the
// program and the signed program, on the uninstaller before it is packed and on setup.exe at
// the end. Writes OUTDIR/setup.exe and, on Linux, OUTDIR/setup (the installer for winsim) and,
// with [uninstaller], OUTDIR/uninstall (the uninstaller for winsim). A fault names its file,
// line and rule and leaves OUTDIR as it was. The same sources build the tool for Linux and,
// as tarrowin-build.exe, for Windows (tools/platform holds what differs).
#include <iostream>
#include <string>

#include "build_error.h"
#include "common/quoted_value.h"
#include "pack_command.h"
#include "platform/interruption.h"
#include "platform/program_location.h"
#include "platform/terminal.h"
#include "product_build.h"
#include "tool_version.h"

namespace {

const char* const USAGE =
    "usage: tarrowin-build [--best] [--sign \"COMMAND\"] PRODUCT.INI OUTDIR [-j THREADS] [-d DEPFILE] "
    "[--keep DIR] [--kit DIR]\n";

// What the command makes: where the previews run, they join the Windows program.
const char* const WITH_PREVIEWS =
    "Builds OUTDIR/setup.exe (Windows), OUTDIR/setup (its preview on winsim) and, with [uninstaller],\n"
    "OUTDIR/uninstall (the uninstaller's preview), compiling nothing.\n";
const char* const WITHOUT_PREVIEWS =
    "Builds OUTDIR\\setup.exe, compiling nothing (the previews on winsim are made where the tool runs on\n"
    "Linux).\n";

// Every option, a line each, for --help.
const char* const OPTIONS =
    "  --best           compress with the encoder's best setting: a little smaller, some four times slower\n"
    "  --sign \"COMMAND\" sign the uninstaller and setup.exe: COMMAND runs with {in} and {out} replaced\n"
    "  -j THREADS       pack on THREADS threads (1 to 1024) instead of one for each core\n"
    "  -d DEPFILE       write a make-style list of every file the build read into DEPFILE\n"
    "  --keep DIR       keep the record (record.bin) and the uninstaller's program (uninstaller.exe) in DIR\n"
    "  --kit DIR        take the prebuilt programs, previews and resources from DIR, not ../lib/tarrowin\n"
    "  -h, --help       print this and end\n"
    "  --version        print the version and end\n";

}  // namespace

int main(int argc, char** argv) {
    platform::prepare_console();
    std::string ini, out_dir;
    build::BuildOptions options;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << USAGE << (platform::previews_run_here() ? WITH_PREVIEWS : WITHOUT_PREVIEWS) << OPTIONS;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "tarrowin-build " << TARROWIN_VERSION << "\n";
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--best") options.best = true;
        else if (arg == "--sign" && has_value) options.sign_command = argv[++i];
        else if (arg == "-j" && has_value) {
            const std::optional<unsigned> threads = pack::thread_count(argv[++i]);
            if (!threads) {
                std::cerr << "tarrowin-build: -j takes a number of threads from 1 to " << pack::MAX_THREADS
                          << ", not " << tools::quoted_value(argv[i], '\'') << "\n";
                return 2;
            }
            options.threads = *threads;
        }
        else if (arg == "-d" && has_value) options.depfile = argv[++i];
        else if (arg == "--keep" && has_value) options.keep_dir = argv[++i];
        else if (arg == "--kit" && has_value) options.kit_dir = argv[++i];
        else if (!arg.empty() && arg[0] == '-') usage = true;
        else if (ini.empty()) ini = arg;
        else if (out_dir.empty()) out_dir = arg;
        else usage = true;
    }
    if (usage || ini.empty() || out_dir.empty()) {
        std::cerr << USAGE << "tarrowin-build --help lists the options\n";
        return 2;
    }
    platform::watch_interruptions();
    try {
        build::build_product(ini, out_dir, options, std::cerr);
    } catch (const build::BuildError& e) {
        platform::hold_if_interrupted();
        std::cerr << "tarrowin-build: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
