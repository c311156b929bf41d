// tarrowin-pack: turns the product description into the record, the payload streams and
// the resource script's header that a product's programs carry.
//   tarrowin-pack [--best] PRODUCT.INI OUT_DIR [-d DEPFILE] [--art DIR] [--banner-font FILE] [-j THREADS]
// --best compresses with the encoder's best setting, as release packing does.
// A broken manifest constraint stops it with a message that names the constraint.
#include <cstdio>
#include <iostream>
#include <string>

#include "common/quoted_value.h"
#include "pack_command.h"
#include "pack_error.h"
#include "progress_report.h"

int main(int argc, char** argv) {
    std::string ini, out_dir, depfile;
    pack::PackOptions options;
    options.art_dir = TARROWIN_DEFAULT_ART_DIR;
    options.banner_font = TARROWIN_DEFAULT_BANNER_FONT;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-d" && i + 1 < argc) depfile = argv[++i];
        else if (arg == "--art" && i + 1 < argc) options.art_dir = argv[++i];
        else if (arg == "--banner-font" && i + 1 < argc) options.banner_font = argv[++i];
        else if (arg == "--best") options.encoding.setting = lzhuf::Setting::best;
        else if (arg == "-j" && i + 1 < argc) {
            const std::optional<unsigned> threads = pack::thread_count(argv[++i]);
            if (!threads) {
                std::cerr << "tarrowin-pack: -j takes a number of threads from 1 to " << pack::MAX_THREADS << ", not "
                          << tools::quoted_value(argv[i], '\'') << "\n";
                return 2;
            }
            options.threads = *threads;
        }
        else if (!arg.empty() && arg[0] == '-') usage = true;
        else if (ini.empty()) ini = arg;
        else if (out_dir.empty()) out_dir = arg;
        else usage = true;
    }
    if (usage || ini.empty() || out_dir.empty()) {
        std::cerr << "usage: tarrowin-pack [--best] PRODUCT.INI OUT_DIR [-d DEPFILE] [--art DIR] [--banner-font FILE] "
                     "[-j THREADS]\n";
        return 2;
    }
    options.progress = pack::terminal_progress(stderr);
    try {
        pack::write_pack(ini, out_dir, depfile, options, std::cerr);
    } catch (const pack::PackError& e) {
        std::cerr << "tarrowin-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
