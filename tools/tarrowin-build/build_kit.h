// What every product's build starts from: the Windows programs built once, carrying no
// product (the installer for each codec, the uninstaller), their previews for winsim, the
// resource scripts of both programs with the default pictures, and the letters of the default
// banner. One folder holds them all: lib/tarrowin beside the bin folder of tarrowin-build, in
// the build tree as where `make install` and the Windows zip put them, or the folder --kit
// names. The previews are Linux programs: where the tool runs on Windows they are not used,
// and a kit need not have them.
#pragma once

#include <string>
#include <vector>

namespace build {

class BuildKit {
public:
    explicit BuildKit(std::string folder);

    std::string installer(const std::string& codec) const { return path("installer-" + codec + ".exe"); }
    std::string uninstaller() const { return path("uninstaller.exe"); }
    std::string setup_preview(const std::string& codec) const { return path("preview-setup-" + codec); }
    std::string uninstall_preview(const std::string& codec) const { return path("preview-uninstall-" + codec); }
    std::string script() const { return path("resources/tarrowin.rc"); }
    std::string uninstaller_script() const { return path("resources/uninstall.rc"); }
    std::string art_dir() const { return path("resources/art"); }
    // The default banner's letters in every size, drawn once when the kit was made.
    std::string banner_font() const { return path("resources/banner-font.bin"); }
    // Whether this build writes the previews beside setup.exe.
    bool previews() const { return previews_; }

    // Every file above of both codecs that this build uses: its inputs besides the product's.
    std::vector<std::string> files() const;

private:
    std::string path(const std::string& name) const;
    std::string folder_;
    bool previews_;
};

// The kit in `folder`, or beside this program when it is empty. Throws BuildError naming what
// is missing when any of its files is not there.
BuildKit find_build_kit(const std::string& folder);

}  // namespace build
