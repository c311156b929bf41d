// The second example product, examples/lumenwick, as the tree's build made it with the one
// command, and the script that installs it with every proposal taken.
#pragma once

#include <filesystem>

extern const std::filesystem::path LUMENWICK_PRODUCT;  // the product folder
extern const char* const LUMENWICK_PROGRAM_DIR;         // the proposed program folder
extern const char* const LUMENWICK_INSTALL_SCRIPT;

// OUTDIR of the build: setup, setup.exe (with the Windows build) and uninstall, and in kept/
// the generated record and the uninstaller's Windows program.
const std::filesystem::path& LumenwickBuild();
