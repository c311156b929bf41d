// A publisher's product with texts beyond the plain ones: a name with an ampersand and an
// accented letter, an installer name of its own, a licence written one paragraph a line, no
// folder base (so the Program Files folder the system names), and the entry whose icon stands
// for it in Windows' list of programs. Built with the one command, installed on winsim under
// a script saved as UTF-8.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "build_command.h"
#include "installer_run.h"

namespace fs = std::filesystem;

namespace {

const char* const ENTRIES[] = {"qiremove.exe", "quill.exe", "quill.hlp", "inks.dat", "ReadMe.txt"};

// The licence: two paragraphs, each of some 600 characters on one line.
std::string Paragraph(const char* opening) {
    std::string text = opening;
    while (text.size() < 600) text += " The licensee may copy the program for backup purposes only.";
    return text;
}

// The product built into a folder of the test's own, so that tests may run side by side.
fs::path BuildProduct(const std::string& name) {
    const fs::path folder = FreshFolder(name);
    std::ofstream ini(folder / "product.ini");
    ini << "[product]\nname = Quill & Caf\xc3\xa9\nversion = 2.0\ntagline = Write It Down\n"
           "publisher = Fenwick Labs\nweb_page = http://fenwick.example/quill/\n"
           "support_email = help@fenwick.example\nfile_timestamp = 2006-01-02 03:04:05\n"
           "installer_name = Fenwick Setup\n";
    for (std::size_t i = 0; i < std::size(ENTRIES); ++i) {
        std::ofstream(folder / ENTRIES[i], std::ios::binary) << std::string(1000 + 700 * i, char('a' + i));
        ini << "\n[entry]\nfile = " << ENTRIES[i] << "\nflags = "
            << (i == 0 ? "ENTRY_TO_WINDOWS_DIR" : i == 1 ? "ENTRY_IN_PROGRAM_DIR | ENTRY_DISPLAY_ICON"
                                                         : "ENTRY_IN_PROGRAM_DIR")
            << "\n" << (i < 2 ? "shortcut = Link " + std::to_string(i) + "\n" : "");
    }
    ini.close();
    std::ofstream(folder / "LICENSE.txt") << Paragraph("Terms of use.") << "\n\n" << Paragraph("Warranty.") << "\n";
    const BuildCommand build = BuildProductFolder(folder);
    EXPECT_EQ(build.status, 0) << build.output;
    return folder / "out" / "setup";
}

// A line of the product's uninstall entry in system.reg.
bool EntryHolds(const std::string& registry, const std::string& line) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quill & Caf\xe9]";
    const std::size_t start = registry.find(key);
    if (start == std::string::npos) return false;
    const std::size_t end = registry.find("\n[", start);
    return registry.substr(start, end - start).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(PublisherTexts, AnAmpersandNameInstallsUnderAUtf8ScriptIntoProgramFiles) {
    const fs::path setup = BuildProduct("publisher-texts");
    InstallerRun run("publisher-texts");
    run.set_program(setup);
    // Saved as UTF-8 with its byte-order mark, as an editor on Windows may save it. The labels
    // show the ampersand as written, which the scripted user reads as a person does.
    const std::string script =
        "\xEF\xBB\xBF"
        "wait \"Fenwick Setup\"\n"
        "expect #700 \"This program will install Quill & Caf\xc3\xa9 to your computer. It is strongly recommended "
        "that you quit all running programs before you continue.\"\n"
        "click \"Continue\"\n"
        "wait \"Quill & Caf\xc3\xa9 License Agreement\"\n"
        "click \"I Agree\"\n"
        "wait \"Quill & Caf\xc3\xa9 Program Location\"\n"
        "expect #700 \"The program files for Quill & Caf\xc3\xa9 will be installed to the following folder:\"\n"
        "expect #300 \"C:\\Program Files\\Fenwick Labs\\Quill & Caf\xc3\xa9\"\n"
        "click \"Continue\"\n"
        "wait \"Quill & Caf\xc3\xa9 Program Group\"\n"
        "expect #700 \"Shortcuts for Quill & Caf\xc3\xa9 will be created and placed in the following group:\"\n"
        "key Enter\n"  // Continue has the focus
        "wait \"Fenwick Setup\"\n"
        "click \"No\"\n"
        "wait \"Fenwick Setup\"\n"
        "click \"OK\"\n";
    ASSERT_EQ(run.run(script), 1) << run.output();

    const std::string folder = "C:\\Program Files\\Fenwick Labs\\Quill & Caf\xc3\xa9\\";
    for (std::size_t i = 1; i < std::size(ENTRIES); ++i)
        EXPECT_EQ(ReadBytes(run.host_path(folder + ENTRIES[i])).size(), 1000 + 700 * i) << ENTRIES[i];
    // The uninstall entry in full: the flagged entry's icon, the web page, the size in
    // kilobytes rounded up (5 files, 12,000 bytes: 11.7 KB) and no Change or Repair.
    std::string registry = run.read_file(run.machine() / "system.reg");
    std::erase(registry, '\r');
    for (const char* line : {"\"DisplayName\"=\"Quill & Caf\xe9\"",
                             "\"DisplayIcon\"=\"C:\\\\Program Files\\\\Fenwick Labs\\\\Quill & Caf\xe9\\\\quill.exe\"",
                             "\"Publisher\"=\"Fenwick Labs\"", "\"URLInfoAbout\"=\"http://fenwick.example/quill/\"",
                             "\"EstimatedSize\"=dword:0000000c", "\"NoModify\"=dword:00000001",
                             "\"NoRepair\"=dword:00000001"})
        EXPECT_TRUE(EntryHolds(registry, line)) << line << "\n" << registry;
}

// The Program Files folder is the one the machine names at run time, not one the build knew.
TEST(PublisherTexts, TheProgramFilesFolderIsTheMachines) {
    const fs::path setup = BuildProduct("publisher-program-files");
    InstallerRun run("publisher-program-files");
    run.set_program(setup);
    run.set_machine_ini("[machine]\nprogram_files = D:\\Programme\n[drives]\nC = fixed\nD = fixed\n");
    ASSERT_EQ(run.run("wait \"Fenwick Setup\"\nclick \"Continue\"\nwait \"Quill & Caf\xc3\xa9 License Agreement\"\n"
                      "click \"I Agree\"\nwait \"Quill & Caf\xc3\xa9 Program Location\"\n"
                      "expect #300 \"D:\\Programme\\Fenwick Labs\\Quill & Caf\xc3\xa9\"\nclick \"Cancel\"\n"
                      "wait \"Fenwick Setup\"\nclick \"OK\"\n"),
              1)
        << run.output();
}
