// The uninstaller's preview on winsim: `out/uninstall` runs the uninstaller that the setup.exe
// beside it carries as its first entry, decoded from there as the installer decodes it, so the
// preview runs the very program that an installation puts into the Windows folder.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/install_data.h"
#include "core/payload_decoder.h"
#include "core/product_record.h"
#include "kernel/host_files.h"
#include "kernel/module_file.h"
#include "preview/preview_mark.h"
#include "session/entry.h"

namespace {

// The program the installer carries as entry 0, decoded; empty when it cannot be had.
std::vector<unsigned char> carried_uninstaller(const std::string& setup) {
    std::vector<unsigned char> program;
    if (!LoadProductRecord()) {
        std::fprintf(stderr, "winsim: %s: the installation data is damaged\n", setup.c_str());
        return program;
    }
    const BYTE* stream = Manifest.FileCount > 0 ? FindPayload(0) : NULL;
    if (stream == NULL) {
        std::fprintf(stderr, "winsim: %s carries no uninstaller\n", setup.c_str());
        return program;
    }
    HANDLE output = winsim::kernel::open_memory_output(program);
    BeginPayloads();
    const ManifestEntry& entry = Manifest.Entries[0];
    const BOOL whole = DecodePayload(NULL, stream, entry.CompressedSize, entry.UncompressedSize, output, NULL);
    EndPayloads();
    CloseHandle(output);
    if (!whole) {
        std::fprintf(stderr, "winsim: %s: the uninstaller it carries is damaged\n", setup.c_str());
        program.clear();
    }
    return program;
}

}  // namespace

// Kept in the program, for tarrowin-build to know it by.
__attribute__((used)) const char* const PreviewMark = UNINSTALL_PREVIEW_MARK;

int main() {
    const std::string setup = winsim::session::beside_own_executable("setup.exe");
    if (!winsim::session::take_module_file(setup)) return winsim::session::kNoProgramExit;
    const std::vector<unsigned char> uninstaller = carried_uninstaller(setup);
    std::string error;
    if (uninstaller.empty() || !winsim::kernel::load_module_image(uninstaller, setup + " (its uninstaller)", error)) {
        if (!error.empty()) std::fprintf(stderr, "winsim: %s\n", error.c_str());
        return winsim::session::kNoProgramExit;
    }
    return winsim::session::run_program(WinMain);
}
