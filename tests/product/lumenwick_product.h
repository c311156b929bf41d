// The second example product, examples/lumenwick, as the tests that build it with the one
// command and install it see it: where it lies, where its files go, and a run that installs
// it taking every proposal.
#pragma once

#include <filesystem>

inline const std::filesystem::path PRODUCT = std::filesystem::path(TARROWIN_SOURCE_DIR) / "examples" / "lumenwick";
inline const char* const PROGRAM_DIR = "C:\\Hollowfen Labs\\Lumenwick";

inline const char* const INSTALL_SCRIPT =
    "wait \"Tarrowin\"\n"
    "expect #700 \"This program will install Lumenwick to your computer. It is strongly recommended that you "
    "quit all running programs before you continue.\"\n"
    "shot \"welcome.png\"\n"
    "click \"Continue\"\n"
    "wait \"Lumenwick License Agreement\"\n"
    "click \"I Agree\"\n"
    "wait \"Lumenwick Program Location\"\n"
    "expect #300 \"C:\\Hollowfen Labs\\Lumenwick\"\n"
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

// Each file of the product and the folder it is installed into.
struct ProductFile {
    const char* name;
    const char* folder;
};

inline const ProductFile FILES[] = {
    {"Lwuninst.exe", "C:\\WINDOWS"},     {"Lumenwick.exe", PROGRAM_DIR},  {"Lumenwick.hlp", PROGRAM_DIR},
    {"Lwsync.exe", PROGRAM_DIR},         {"ReadMe.txt", PROGRAM_DIR},     {"Lwcore.dll", PROGRAM_DIR},
    {"Lwspell.dll", PROGRAM_DIR},        {"Dictionary.dat", PROGRAM_DIR}, {"Templates.dat", PROGRAM_DIR},
    {"Themes.ini", PROGRAM_DIR},         {"Shortcuts.txt", PROGRAM_DIR},  {"Changes.txt", PROGRAM_DIR},
};
