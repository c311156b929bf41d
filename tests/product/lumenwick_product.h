// The second example product, examples/lumenwick, as the tests see it: where it lies, the
// build the tree made of it with the one command, where its files go, and a run that
// installs it taking every proposal.
#pragma once

#include <filesystem>

inline const std::filesystem::path PRODUCT = std::filesystem::path(TARROWIN_SOURCE_DIR) / "examples" / "lumenwick";
inline const char* const PROGRAM_DIR = "C:\\Program Files\\Hollowfen Labs\\Lumenwick";
inline const char* const UNINSTALLER_FILE = "Lwuninst.exe";  // entry 0, made by the build

// OUTDIR of the tree's build: setup, setup.exe (with the Windows build) and uninstall, and in
// kept/ the generated record and the uninstaller's Windows program.
inline const std::filesystem::path LUMENWICK_BUILD_DIR = LUMENWICK_BUILD;

inline const char* const INSTALL_SCRIPT =
    "wait \"Tarrowin\"\n"
    "expect #700 \"This program will install Lumenwick to your computer. It is strongly recommended that you "
    "quit all running programs before you continue.\"\n"
    "shot \"welcome.png\"\n"
    "click \"Continue\"\n"
    "wait \"Lumenwick License Agreement\"\n"
    "click \"I Agree\"\n"
    "wait \"Lumenwick Program Location\"\n"
    "expect #300 \"C:\\Program Files\\Hollowfen Labs\\Lumenwick\"\n"
    "shot \"location.png\"\n"
    "click \"Continue\"\n"
    "wait \"Installing Lumenwick Program Files\"\n"
    "shot \"installing.png\"\n"
    "wait \"Lumenwick Program Group\"\n"
    "expect #500 \"Lumenwick\"\n"
    "click \"Continue\"\n"
    "wait \"Creating Lumenwick Shortcuts\"\n"
    "wait \"Tarrowin\"\n"
    "click \"No\"\n"
    "wait \"Tarrowin\"\n"
    "shot \"farewell.png\"\n"
    "click \"OK\"\n";

// Each of the product's own files (files/) and the folder it is installed into; entry 0, the
// uninstaller the build makes, comes from no file of the product.
struct ProductFile {
    const char* name;
    const char* folder;
};

inline const ProductFile FILES[] = {
    {"Lumenwick.exe", PROGRAM_DIR},  {"Lumenwick.hlp", PROGRAM_DIR}, {"Lwsync.exe", PROGRAM_DIR},
    {"ReadMe.txt", PROGRAM_DIR},     {"Lwcore.dll", PROGRAM_DIR},    {"Lwspell.dll", PROGRAM_DIR},
    {"Dictionary.dat", PROGRAM_DIR}, {"Templates.dat", PROGRAM_DIR}, {"Themes.dat", PROGRAM_DIR},
    {"Shortcuts.txt", PROGRAM_DIR},  {"Changes.txt", PROGRAM_DIR},
};
