// A product shaped like a Qt program (make_qtish_product): a program and its libraries,
// platforms\, imageformats\, translations\ and docs\html\ with folders in folders, some three
// hundred files from one [tree] line, built with the one command as the tree builds it and
// installed on winsim: byte for byte into its folders, again over the user's own files, then
// uninstalled to nothing it installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "build_command.h"
#include "installer_run.h"
#include "lnkinfo_reader.h"
#include "location_steps.h"

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM_DIR = "C:\\Program Files\\Tree Works\\Qtish";
const char* const GROUP = "C:\\Documents and Settings\\Owner\\Start Menu\\Programs\\Qtish";

const fs::path PRODUCT_FOLDER = QTISH_PRODUCT;  // made by make_qtish_product
const fs::path BUILT = QTISH_BUILD;             // its setup, setup.exe and uninstall

// Every file the product installs into its program folder, by its path there, with the
// product's file that holds its bytes: the listed entries' (app/) and the tree's (qt/).
std::map<std::string, fs::path> ProductFiles() {
    std::map<std::string, fs::path> files;
    for (const char* part : {"app", "qt"}) {
        for (const auto& entry : fs::recursive_directory_iterator(PRODUCT_FOLDER / part)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".pdb") continue;
            std::string path = fs::relative(entry.path(), PRODUCT_FOLDER / part).string();
            std::replace(path.begin(), path.end(), '/', '\\');
            files[path] = entry.path();
        }
    }
    return files;
}

std::string InstallScript(const std::string& location_steps = "") {
    return "wait \"Tarrowin\"\nclick \"Continue\"\n"
           "wait \"Qtish License Agreement\"\nclick \"I Agree\"\n"
           "wait \"Qtish Program Location\"\n" + location_steps + "click \"Continue\"\n"
           "wait \"Qtish Program Group\"\nclick \"Continue\"\n"
           "wait \"Tarrowin\"\nclick \"No\"\nwait \"Tarrowin\"\nclick \"OK\"\n";
}

// Every file and folder of the machine's drives, with the bytes of each file.
std::map<std::string, std::string> Drives(const InstallerRun& run) {
    std::map<std::string, std::string> seen;
    const fs::path drives = run.machine() / "drives";
    for (const auto& entry : fs::recursive_directory_iterator(drives))
        seen[fs::relative(entry.path(), drives).string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "(folder)";
    return seen;
}

// The paths installed wrong: missing, or with other bytes than their sources.
std::vector<std::string> Wrong(const InstallerRun& run, const std::string& folder) {
    std::vector<std::string> wrong;
    for (const auto& [path, source] : ProductFiles())
        if (run.read_file(run.host_path(folder + "\\" + path)) != ReadBytes(source)) wrong.push_back(path);
    return wrong;
}

}  // namespace

TEST(TreeProduct, AQtShapedProductInstallsReinstallsAndUninstallsToNothingItInstalled) {
    ASSERT_EQ(ProductFiles().size(), 310u);
    InstallerRun run("qtish");
    run.set_program(BUILT / "setup");
    // The machine before: what the uninstaller must give back, but for the user's files.
    ASSERT_EQ(run.run("wait \"Tarrowin\"\nclick \"Cancel\"\n"), 1) << run.output();
    const std::map<std::string, std::string> before = Drives(run);

    ASSERT_EQ(run.run(InstallScript()), 1) << run.output();
    EXPECT_EQ(Wrong(run, PROGRAM_DIR), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(run.host_path(std::string(PROGRAM_DIR) + "\\Qt5Core.pdb")));
    EXPECT_FALSE(fs::exists(run.host_path(std::string(PROGRAM_DIR) + "\\plugins"))) << "an empty folder was made";
    // A shortcut to a file in a folder starts there; one to a file of the folder itself, in it.
    const struct {
        const char* link;
        std::string target;
        std::string folder;
    } links[] = {
        {"Designer.lnk", std::string(PROGRAM_DIR) + "\\tools\\designer.exe", std::string(PROGRAM_DIR) + "\\tools"},
        {"Qtish.lnk", std::string(PROGRAM_DIR) + "\\qtish.exe", PROGRAM_DIR},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.link);
        const LnkInfo info = run_lnkinfo(run.host_path(std::string(GROUP) + "\\" + link.link));
        ASSERT_TRUE(info.ok) << info.output;
        EXPECT_EQ(info.field("Local path"), link.target);
        EXPECT_EQ(info.field("Working directory"), link.folder);
    }

    // The user's notes among the documentation, a translation the user changed, and a file of
    // the product gone: the reinstallation restores the product's files and keeps the notes.
    const fs::path notes = run.host_path(std::string(PROGRAM_DIR) + "\\docs\\html\\classes\\my notes.txt");
    std::ofstream(notes) << "the user's notes";
    std::ofstream(run.host_path(std::string(PROGRAM_DIR) + "\\translations\\qt_de.qm")) << "the user's German";
    fs::remove_all(run.host_path(std::string(PROGRAM_DIR) + "\\docs\\html\\modules\\svg"));
    ASSERT_EQ(run.run(InstallScript()), 1) << run.output();
    EXPECT_EQ(Wrong(run, PROGRAM_DIR), std::vector<std::string>{});
    EXPECT_EQ(run.read_file(notes), "the user's notes");

    // The uninstaller takes every file and folder the installations made but the folders
    // that hold the notes, which stay with them.
    run.set_program(BUILT / "uninstall");
    ASSERT_EQ(run.run("wait \"Uninstall Qtish\"\nclick \"Yes\"\nwait \"Uninstall Qtish\"\nexpect #65535 \"(read)\"\n"), 70)
        << run.output();
    EXPECT_EQ(WarningText(run.output()),
              "Qtish was removed from your computer.\r\n\r\nThe folder C:\\Program Files\\Tree Works\\Qtish was kept: it "
              "holds 1 file(s) that the installation did not put there, or that changed since.");
    std::map<std::string, std::string> after = Drives(run);
    const std::string kept = "c/Program Files/Tree Works/Qtish";
    for (const std::string& folder : {std::string("c/Program Files/Tree Works"), kept, kept + "/docs",
                                      kept + "/docs/html", kept + "/docs/html/classes"})
        EXPECT_EQ(after[folder], "(folder)") << folder;
    EXPECT_EQ(after[kept + "/docs/html/classes/my notes.txt"], "the user's notes");
    for (const char* left : {"c/Program Files/Tree Works", "c/Program Files/Tree Works/Qtish", "c/Program Files/Tree Works/Qtish/docs",
                             "c/Program Files/Tree Works/Qtish/docs/html", "c/Program Files/Tree Works/Qtish/docs/html/classes",
                             "c/Program Files/Tree Works/Qtish/docs/html/classes/my notes.txt",
                             "c/WINDOWS/Qtremove.exe"})  // left for the system's next start
        after.erase(left);
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : after)
        if (before.count(path) == 0 || before.at(path) != bytes) changed.push_back(path);
    for (const auto& [path, bytes] : before)
        if (after.count(path) == 0) changed.push_back(path + " (gone)");
    EXPECT_EQ(changed, std::vector<std::string>{});
}

// The location page refuses a folder in which the deepest file's path would pass the 259
// characters Windows allows, and takes one a character shorter, where the file lands whole.
TEST(TreeProduct, TheLocationPageRefusesAFolderTooLongForTheDeepestPath) {
    std::size_t longest = 0;
    for (const auto& [path, source] : ProductFiles()) longest = std::max(longest, path.size());
    // X:\ and a folder, then \Qtish, so that the product's name is not added.
    auto folder_of_length = [](std::size_t length) {
        return "C:\\" + std::string(length - 3 - 6, 'x') + "\\Qtish";
    };
    const std::string too_long = folder_of_length(259 - longest);  // its longest path: 260 characters
    const std::string fits = folder_of_length(258 - longest);       // 259
    InstallerRun run("qtish-long-folder");
    run.set_program(BUILT / "setup");
    ASSERT_EQ(run.run("wait \"Tarrowin\"\nclick \"Continue\"\nwait \"Qtish License Agreement\"\nclick \"I Agree\"\n"
                      "wait \"Qtish Program Location\"\n" + Retype(too_long) + "click \"Continue\"\n"
                      "wait \"Tarrowin\"\nexpect #65535 \"(read)\"\n"),
              70)
        << run.output();
    EXPECT_EQ(WarningText(run.output()),
              "Path Invalid!\r\n\r\nIn this folder the paths of the product's files would pass the 259 characters "
              "Windows allows.");
    EXPECT_FALSE(fs::exists(run.host_path(too_long)));

    ASSERT_EQ(run.run(InstallScript(Retype(fits))), 1) << run.output();
    EXPECT_EQ(Wrong(run, fits), std::vector<std::string>{});
    std::vector<std::string> parts;
    for (const auto& entry : fs::recursive_directory_iterator(run.host_path(fits)))
        if (entry.path().string().find(".partial") != std::string::npos) parts.push_back(entry.path().string());
    EXPECT_EQ(parts, std::vector<std::string>{});
}
