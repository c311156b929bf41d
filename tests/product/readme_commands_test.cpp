// The publisher's command exactly as the README writes it, with a description given by a
// relative path and pictures of the product's own, run from the folder the README assumes
// and from another one.
#include <gtest/gtest.h>

#include <fstream>

#include "build_command.h"

namespace fs = std::filesystem;

namespace {

// The second example product in `my-product/`, with an icon of its own in `art/`: the
// default icon with its first image's colours turned, so that its bytes are its own.
std::string MakeProductWithOwnIcon(const fs::path& work) {
    const fs::path product = work / "my-product";
    fs::copy(fs::path(TARROWIN_SOURCE_DIR) / "examples" / "lumenwick", product, fs::copy_options::recursive);
    std::string icon = ReadBytes(fs::path(TARROWIN_SOURCE_DIR) / "resources" / "art" / "setup.ico");
    const std::size_t pixels = 6 + 2 * 16 + 40 + 64;  // the 32 x 32 image's rows, after its header and colours
    for (std::size_t i = pixels; i < pixels + 256; ++i) icon[i] = static_cast<char>(icon[i] ^ 0x77);
    fs::create_directories(product / "art");
    std::ofstream(product / "art" / "icon.ico", std::ios::binary) << icon;
    std::ofstream(product / "product.ini", std::ios::app) << "\n[art]\nicon = art/icon.ico\n";
    return icon.substr(pixels, 256);
}

}  // namespace

TEST(ReadmeCommands, ARelativeDescriptionWithItsOwnArtBuildsFromAnyFolder) {
    const fs::path work = FreshFolder("readme-commands");
    const std::string own_pixels = MakeProductWithOwnIcon(work);
    // The README's commands run where build/ is a folder below.
    fs::create_symlink(TARROWIN_BINARY_DIR, work / "build");
    fs::create_directories(work / "elsewhere");
    const struct {
        fs::path folder;
        std::string command;
        fs::path out;
    } runs[] = {
        {work, "build/bin/tarrowin-build my-product/product.ini out/", work / "out"},
        {work / "elsewhere", "../build/bin/tarrowin-build ../my-product/product.ini ../out2/", work / "out2"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.command);
        const BuildCommand build = RunCommandIn(run.folder, run.command);
        ASSERT_EQ(build.status, 0) << build.output;
        EXPECT_EQ(build.output, "");
        // The icon the product brings is the one in its program, not the default one.
        EXPECT_NE(ReadBytes(run.out / "setup.exe").find(own_pixels), std::string::npos);
    }
}
