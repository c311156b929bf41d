// What the build tree gives every product's build: the compiler and flags that built the
// installer, its libraries and the uninstaller's in link order, the resource scripts of both
// programs and the default pictures. CMake writes it as build/lib/tarrowin-kit.txt when it configures.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace build {

// The same for the Windows program, when the tree has its Windows build: the cross
// compiler and the installer's objects compiled for Windows.
struct WindowsKit {
    std::vector<std::string> compiler;
    std::vector<std::string> compile_flags;
    std::vector<std::string> link_flags;
    std::vector<std::string> libraries;
    std::vector<std::string> uninstaller_libraries;
    std::map<std::string, std::vector<std::string>> decoders;  // each codec's decoder objects

    bool present() const { return !compiler.empty(); }
};

struct BuildKit {
    std::vector<std::string> compiler;       // launcher (if any) and compiler
    std::vector<std::string> compile_flags;  // flags and include folders of the installer's sources
    std::vector<std::string> link_flags;
    std::vector<std::string> libraries;  // installer, winsim and the host's libraries, in link order
    std::vector<std::string> uninstaller_libraries;  // the same for the uninstaller
    // By codec ("lzhuf", "lzma"), what an installer of its products links before the
    // libraries so that it holds that codec's payload decoder and no other.
    std::map<std::string, std::vector<std::string>> decoders;
    std::string script;                  // the installer's resource script
    std::string uninstaller_script;      // the uninstaller's
    std::string art_dir;                 // the default pictures and icons
    std::string strip;                   // drops a program's symbols (for a payload of the winsim uninstaller)
    WindowsKit windows;
};

// The kit beside the running program (../lib/tarrowin-kit.txt), or the file given.
// Throws BuildError when it is missing or malformed.
BuildKit read_build_kit(const std::string& path);
std::string default_kit_path();


}  // namespace build
