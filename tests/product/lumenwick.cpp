#include "lumenwick.h"

namespace fs = std::filesystem;

const fs::path LUMENWICK_PRODUCT = fs::path(TARROWIN_SOURCE_DIR) / "examples" / "lumenwick";
const char* const LUMENWICK_PROGRAM_DIR = "C:\\Hollowfen Labs\\Lumenwick";

const char* const LUMENWICK_INSTALL_SCRIPT =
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

const fs::path& LumenwickBuild() {
    static const fs::path out = LUMENWICK_BUILD;
    return out;
}
