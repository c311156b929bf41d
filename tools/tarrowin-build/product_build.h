// One product's installer from its description, compiling nothing: make the uninstaller when
// it asks for one, pack the product, write the product's resources (record, texts, pages,
// pictures, licence, payloads) into a copy of the prebuilt installer of its codec, sign the
// programs when asked, and put the previews for winsim beside them (where they run: on Linux). Everything is made in a
// staging folder inside OUTDIR and moved into place only when all of it succeeded.
#pragma once

#include <ostream>
#include <string>

namespace build {

struct BuildOptions {
    std::string kit_dir;   // empty: the kit beside the program
    std::string depfile;   // a make-style list of every input, for the build tree's own use
    std::string keep_dir;  // where to keep the record (record.bin) and the uninstaller's Windows
                           // program (uninstaller.exe), if anywhere
    unsigned threads = 0;  // for the compression; 0: every core
    bool best = false;     // the encoder's best setting, for release
    std::string sign_command;  // the publisher's signing command with {in} and {out}; empty: unsigned
};

// Writes OUTDIR/setup.exe and, on Linux, OUTDIR/setup, its preview on winsim; with
// [uninstaller] also OUTDIR/uninstall, the preview of the uninstaller setup.exe carries as
// entry 0. Throws BuildError; then OUTDIR holds nothing new.
void build_product(const std::string& ini, const std::string& out_dir, const BuildOptions& options,
                   std::ostream& messages);

}  // namespace build
