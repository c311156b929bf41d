// One product's installer from its description: make the uninstaller when it asks for
// one, pack the product, compile the resource script with its texts and pictures, compile
// the two generated sources and link them with the installer's libraries; sign the programs
// when asked. Everything is made in a staging folder inside OUTDIR
// and moved into place only when all of it succeeded.
#pragma once

#include <ostream>
#include <string>

namespace build {

struct BuildOptions {
    std::string kit_path;  // empty: the kit beside the program
    std::string depfile;   // a make-style list of every input, for the build tree's own use
    std::string keep_dir;  // where to keep the generated record and resource table, and the
                           // uninstaller's Windows program (uninstaller.exe), if anywhere
    unsigned threads = 0;  // for the compression; 0: every core
    bool best = false;     // the encoder's best setting, for release
    std::string sign_command;  // the publisher's signing command with {in} and {out}; empty: unsigned
};

// Writes OUTDIR/setup (for winsim) and, when the tree has the Windows build, OUTDIR/setup.exe;
// with [uninstaller] also OUTDIR/uninstall, the uninstaller for winsim, whose Windows build
// (or, without one, itself) is entry 0. Throws BuildError; then OUTDIR holds nothing new.
void build_product(const std::string& ini, const std::string& out_dir, const BuildOptions& options,
                   std::ostream& messages);

}  // namespace build
