// The installation log on a scratch machine: what an installation logs (read back by a
// reader of the format's own, with zlib's CRC), which logs are trusted, and a reinstallation
// that clears by the log only the earlier files still as they were installed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/file_install.h"
#include "core/install_log.h"
#include "core/install_state.h"
#include "core/product_texts.h"
#include "scratch_machine.h"
#include "test_page.h"
#include "test_payloads.h"

namespace {

ManifestEntry TestEntries[5];

InstallManifest MakeManifest() {
    TestEntries[0] = TestEntry("Qmremove.exe", 0x12, AddTestPayload("UINSTALL", 3000, 11));
    TestEntries[1] = TestEntry("Quillmark.exe", 0x11, AddTestPayload("PROGRAM", 9000, 12));
    TestEntries[2] = TestEntry("Quillmark.ini", 0x01, AddTestPayload("SETTINGS", 700, 13));
    TestEntries[3] = TestEntry("Samples.dat", 0x11, AddTestPayload("SAMPLES", 2500, 14));
    TestEntries[4] = TestEntry("Shared.dll", 0x02, AddTestPayload("SHARED", 1200, 15));
    return TestManifest(TestEntries, 5, 0);
}

}  // namespace

InstallManifest Manifest = MakeManifest();
char InstallerName[INSTALLER_NAME_SIZE] = "Tarrowin";

namespace {

namespace fs = std::filesystem;

const char kPublisherDir[] = "C:\\Fernhollow Soft";
const char kProgramDir[] = "C:\\Fernhollow Soft\\Quillmark";
const char kWindowsDir[] = "C:\\Windows";
const char kLog[] = "C:\\Windows\\Qmremove.log";

std::string Contents(int entry) {
    const std::uint32_t seeds[] = {11, 12, 13, 14, 15};
    auto bytes = MakeFileContents(Manifest.Entries[entry].UncompressedSize, seeds[entry]);
    return std::string(bytes.begin(), bytes.end());
}

std::uint32_t Crc(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// One record as the format lays it down.
struct Record {
    int kind;
    int base;
    std::string path;
    std::uint32_t size;
    std::uint32_t crc;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{" << r.kind << ", " << r.base << ", " << r.path << ", " << r.size << ", " << std::hex << r.crc
               << std::dec << "}";
}

Record File(int base, const std::string& path, const std::string& bytes) {
    return {LOGGED_FILE, base, path, static_cast<std::uint32_t>(bytes.size()), Crc(bytes)};
}
Record Folder(const std::string& path) { return {LOGGED_FOLDER, 0, path, 0, 0}; }

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// A log written by the test from the format's description, for the installer to read.
std::string MakeLog(const std::string& folder, const std::vector<Record>& records, int version = 1) {
    std::string out = "TWLG";
    Put(out, static_cast<std::uint32_t>(version), 2);
    Put(out, static_cast<std::uint32_t>(folder.size()), 2);
    out += folder;
    for (const Record& r : records) {
        out += static_cast<char>(r.kind);
        out += static_cast<char>(r.base);
        Put(out, static_cast<std::uint32_t>(r.path.size()), 2);
        out += r.path;
        Put(out, r.size, 4);
        Put(out, r.crc, 4);
    }
    out += '\0';
    Put(out, Crc(out), 4);
    return out;
}

// The log read by the test's own reader; fails the test when it breaks the format.
struct ParsedLog {
    std::string folder;
    std::vector<Record> records;
};

std::uint32_t Get(const std::string& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t(static_cast<unsigned char>(in.at(at + i))) << (8 * i);
    return value;
}

ParsedLog ParseLog(const std::string& in) {
    ParsedLog log;
    EXPECT_EQ(in.substr(0, 4), "TWLG");
    EXPECT_EQ(Get(in, 4, 2), 1u) << "version";
    EXPECT_EQ(Get(in, in.size() - 4, 4), Crc(in.substr(0, in.size() - 4))) << "the CRC of all before it";
    std::size_t at = 8 + Get(in, 6, 2);
    log.folder = in.substr(8, at - 8);
    while (at < in.size() - 5) {
        Record r;
        r.kind = static_cast<unsigned char>(in[at]);
        r.base = static_cast<unsigned char>(in[at + 1]);
        std::size_t length = Get(in, at + 2, 2);
        r.path = in.substr(at + 4, length);
        r.size = Get(in, at + 4 + length, 4);
        r.crc = Get(in, at + 8 + length, 4);
        log.records.push_back(r);
        at += 12 + length;
    }
    EXPECT_EQ(at, in.size() - 5) << "the records end at the end mark";
    EXPECT_EQ(in[in.size() - 5], '\0');
    return log;
}

bool Holds(const std::vector<Record>& records, const Record& wanted) {
    for (const Record& r : records)
        if (r == wanted) return true;
    return false;
}

class InstallLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestPayloads();
        std::strcpy(InstallState.ProgramDir, kProgramDir);
        InstallState.PreviousProgramDir[0] = '\0';
        std::strcpy(InstallState.WindowsDir, kWindowsDir);
        std::strcpy(InstallState.ProgramsDir, ".");
        InstallState.TotalBytes = 0;
        InstallState.DoneBytes = 0;
        InstallState.HalfPercent = 0;
    }
    std::string program_file(const std::string& name) const { return std::string(kProgramDir) + "\\" + name; }
    std::string windows_file(const std::string& name) const { return std::string(kWindowsDir) + "\\" + name; }
    std::string read(const std::string& windows_path) const { return read_host_file(machine.host(windows_path)); }
    void write(const std::string& windows_path, const std::string& bytes) const {
        write_host_file(machine.host(windows_path), bytes);
    }
    bool exists(const std::string& windows_path) const {
        return fs::exists(fs::symlink_status(machine.host(windows_path)));
    }
    int install() {
        TestPage page;
        return InstallFiles(page.window);
    }

    ScratchMachine machine;
};

TEST_F(InstallLogTest, NamesEachFileWithItsBytesAsInstalledAndEachFolderTheRunMade) {
    write(windows_file("Shared.dll"), "another vendor's library");
    ASSERT_EQ(install(), 1);

    const ParsedLog log = ParseLog(read(kLog));
    EXPECT_EQ(log.folder, kProgramDir);
    const std::vector<Record> expected = {
        File(IN_WINDOWS_DIR, "Qmremove.exe", Contents(0)), File(IN_PROGRAM_DIR, "Quillmark.exe", Contents(1)),
        File(IN_PROGRAM_DIR, "Quillmark.ini", Contents(2)), File(IN_PROGRAM_DIR, "Samples.dat", Contents(3)),
        // Shared.dll was there and is written only when absent: it is not the installation's.
        Folder(kPublisherDir), Folder(kProgramDir)};
    EXPECT_EQ(log.records, expected);
    EXPECT_FALSE(exists(std::string(kLog) + ".partial"));
    for (const auto& entry : fs::recursive_directory_iterator(machine.drive('c')))
        EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();

    EXPECT_TRUE(ReadInstallLog(kProgramDir));
    EXPECT_TRUE(ReadInstallLog("c:\\fernhollow soft\\.\\QUILLMARK\\")) << "the same folder, written otherwise";
    EXPECT_FALSE(ReadInstallLog("C:\\Fernhollow Soft\\Other")) << "a log of another folder";
    ForgetInstallLog();
}

// The checksum, the version, the folder and every path are checked before anything in a log
// is believed; a log that fails is as good as none.
TEST_F(InstallLogTest, ALogIsTrustedOnlyWhenWholeOfThisVersionAndItsPathsStayInTheirFolders) {
    fs::create_directories(machine.host(kWindowsDir));
    const std::vector<Record> sound = {File(IN_PROGRAM_DIR, "Sub\\Notes.txt", "n"), Folder(kPublisherDir)};
    const std::string good = MakeLog(kProgramDir, sound);
    write(kLog, good);
    ASSERT_TRUE(ReadInstallLog(kProgramDir)) << "the test's own log is sound";

    for (std::size_t i = 0; i < good.size(); ++i) {
        for (int bit : {0, 7}) {
            std::string damaged = good;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            write(kLog, damaged);
            EXPECT_FALSE(ReadInstallLog(kProgramDir)) << "bit " << bit << " of byte " << i << " flipped";
        }
    }
    struct Case {
        const char* what;
        std::string log;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 1)},
        {"a byte more", good + "x"},
        {"empty", ""},
        {"a later version", MakeLog(kProgramDir, sound, 2)},
        {"a drive's root as its folder", MakeLog("C:\\", sound)},
        {"a file above its folder", MakeLog(kProgramDir, {File(IN_PROGRAM_DIR, "..\\..\\autoexec.bat", "a")})},
        {"a file at a level of dots", MakeLog(kProgramDir, {File(IN_PROGRAM_DIR, "Sub\\...\\x", "a")})},
        {"a file with a drive", MakeLog(kProgramDir, {File(IN_WINDOWS_DIR, "D:\\x.dll", "a")})},
        {"a file from the root", MakeLog(kProgramDir, {File(IN_PROGRAM_DIR, "\\x.dll", "a")})},
        {"a file with a forward slash", MakeLog(kProgramDir, {File(IN_PROGRAM_DIR, "../x.dll", "a")})},
        {"a file of an unknown folder", MakeLog(kProgramDir, {File(3, "x.dll", "a")})},
        {"a record of an unknown kind", MakeLog(kProgramDir, {{9, 0, "x.dll", 1, 0}})},
        {"a folder without a drive", MakeLog(kProgramDir, {Folder("Fernhollow Soft")})},
        {"a folder through dots", MakeLog(kProgramDir, {Folder("C:\\Fernhollow Soft\\..\\WINDOWS")})},
    };
    for (const Case& c : cases) {
        write(kLog, c.log);
        EXPECT_FALSE(ReadInstallLog(kProgramDir)) << c.what;
    }
    fs::remove(machine.host(kLog));
    EXPECT_FALSE(ReadInstallLog(kProgramDir)) << "no log";
}

// An earlier version logged its files; this run replaces it. Of the earlier files that no
// entry writes again only those still as installed go, and not those on the keep list; a
// file written only when absent stays as the user left it and is logged with the bytes it
// was installed with; nothing the log does not name is touched.
TEST_F(InstallLogTest, AReinstallationClearsOnlyTheEarlierFilesThatAreStillAsInstalled) {
    std::strcpy(InstallState.PreviousProgramDir, kProgramDir);
    const std::vector<std::pair<std::string, std::string>> files = {
        {program_file("Quillmark.exe"), "version 1's program"},
        {program_file("Quillmark.ini"), "settings the user edited"},
        {program_file("Samples.dat"), "samples the user edited"},
        {program_file("Old.dll"), "version 1's library"},
        {program_file("Sub\\Old.txt"), "version 1's notes"},
        {program_file("Edited.dll"), "a library the user patched"},
        {program_file("Old.dat"), "version 1's data"},
        {program_file("MyLetter.qmt"), "the user's letter"},
        {windows_file("Shared.dll"), "version 1's shared library"},
        {windows_file("OldHelp.txt"), "version 1's help"},
    };
    for (const auto& [path, bytes] : files) write(path, bytes);
    const std::vector<Record> earlier = {
        File(IN_WINDOWS_DIR, "Qmremove.exe", "version 1's remover"),
        File(IN_PROGRAM_DIR, "Quillmark.exe", "version 1's program"),
        File(IN_PROGRAM_DIR, "Quillmark.ini", "version 1's settings"),
        File(IN_PROGRAM_DIR, "Samples.dat", "version 1's samples"),
        File(IN_PROGRAM_DIR, "Old.dll", "version 1's library"),
        File(IN_PROGRAM_DIR, "Sub\\Old.txt", "version 1's notes"),
        File(IN_PROGRAM_DIR, "Edited.dll", "version 1's library"),
        File(IN_PROGRAM_DIR, "Old.dat", "version 1's data"),
        File(IN_PROGRAM_DIR, "Gone.txt", "deleted by the user"),
        File(IN_WINDOWS_DIR, "Shared.dll", "version 1's shared library"),
        File(IN_WINDOWS_DIR, "OldHelp.txt", "version 1's help"),
        Folder(kPublisherDir),
        Folder(kProgramDir),
    };
    write(kLog, MakeLog(kProgramDir, earlier));

    ASSERT_EQ(install(), 1);

    for (const char* gone : {"Old.dll", "Sub\\Old.txt"}) EXPECT_FALSE(exists(program_file(gone))) << gone;
    EXPECT_TRUE(fs::is_directory(machine.host(program_file("Sub")))) << "a folder the log does not name stays";
    EXPECT_FALSE(exists(windows_file("OldHelp.txt")));
    EXPECT_EQ(read(program_file("Quillmark.ini")), "settings the user edited") << "written only when absent";
    EXPECT_EQ(read(program_file("Edited.dll")), "a library the user patched");
    EXPECT_EQ(read(program_file("Old.dat")), "version 1's data") << "on the keep list";
    EXPECT_EQ(read(program_file("MyLetter.qmt")), "the user's letter");
    EXPECT_EQ(read(windows_file("Shared.dll")), "version 1's shared library") << "written only when absent";
    EXPECT_TRUE(read(program_file("Quillmark.exe")) == Contents(1));
    EXPECT_TRUE(read(program_file("Samples.dat")) == Contents(3)) << "always written, changed or not";

    const ParsedLog log = ParseLog(read(kLog));
    const std::vector<Record> expected = {
        File(IN_WINDOWS_DIR, "Qmremove.exe", Contents(0)),
        File(IN_PROGRAM_DIR, "Quillmark.exe", Contents(1)),
        // Kept as the user left it, logged as it was installed: the uninstaller will keep it.
        File(IN_PROGRAM_DIR, "Quillmark.ini", "version 1's settings"),
        File(IN_PROGRAM_DIR, "Samples.dat", Contents(3)),
        File(IN_WINDOWS_DIR, "Shared.dll", "version 1's shared library"),
        // What the earlier log named and still stands, for the uninstaller.
        File(IN_PROGRAM_DIR, "Edited.dll", "version 1's library"),
        File(IN_PROGRAM_DIR, "Old.dat", "version 1's data"),
        Folder(kPublisherDir),
        Folder(kProgramDir),
    };
    EXPECT_EQ(log.records, expected);
}

// A temporary file is removed only when a log names it: a killed run logged it before it
// made it. One the log does not name is someone else's; the run decodes beside it under
// another name and leaves it as it was.
TEST_F(InstallLogTest, OnlyTheTemporaryFilesALogNamesAreRemoved) {
    std::strcpy(InstallState.PreviousProgramDir, kProgramDir);
    write(program_file("Quillmark.exe.partial"), "a part a killed run left");
    write(windows_file("Qmremove.exe.2.partial"), "a part a killed run left");
    write(program_file("Samples.dat.partial"), "the user's own");
    write(program_file("Quillmark.ini.partial"), "the user's own");
    write(program_file("Quillmark.ini.1.partial"), "the user's own too");
    write(kLog, MakeLog(kProgramDir, {{LOGGED_PENDING, IN_PROGRAM_DIR, "Quillmark.exe", LOGGED_SIZE_UNKNOWN, 0},
                                      {LOGGED_TEMPORARY, IN_PROGRAM_DIR, "Quillmark.exe.partial", 0, 0},
                                      {LOGGED_PENDING, IN_WINDOWS_DIR, "Qmremove.exe", LOGGED_SIZE_UNKNOWN, 0},
                                      {LOGGED_TEMPORARY, IN_WINDOWS_DIR, "Qmremove.exe.2.partial", 0, 0}}));

    ASSERT_EQ(install(), 1);

    EXPECT_FALSE(exists(program_file("Quillmark.exe.partial")));
    EXPECT_FALSE(exists(windows_file("Qmremove.exe.2.partial")));
    EXPECT_EQ(read(program_file("Samples.dat.partial")), "the user's own");
    EXPECT_EQ(read(program_file("Quillmark.ini.partial")), "the user's own");
    EXPECT_EQ(read(program_file("Quillmark.ini.1.partial")), "the user's own too");
    EXPECT_FALSE(exists(program_file("Quillmark.ini.2.partial"))) << "the run's own part went in place";
    for (int entry : {1, 2, 3}) EXPECT_TRUE(read(program_file(Manifest.Entries[entry].FileName)) == Contents(entry));
    for (const Record& r : ParseLog(read(kLog)).records) EXPECT_EQ(r.kind == LOGGED_TEMPORARY, false) << r;
}

// A run killed after the log named a file as pending, and after it put the file in place,
// wrote it whole: the next run, which does not write it again, takes it for the
// installation's. A file of another size there is not the one that run wrote.
TEST_F(InstallLogTest, AFileAKilledRunWroteIsTakenForTheInstallationsByTheNextRun) {
    std::strcpy(InstallState.PreviousProgramDir, kProgramDir);
    write(program_file("Quillmark.ini"), Contents(2));
    write(windows_file("Shared.dll"), "another vendor's, put there since");
    write(kLog, MakeLog(kProgramDir, {{LOGGED_PENDING, IN_PROGRAM_DIR, "Quillmark.ini", LOGGED_SIZE_UNKNOWN, 0},
                                      {LOGGED_PENDING, IN_WINDOWS_DIR, "Shared.dll", LOGGED_SIZE_UNKNOWN, 0}}));
    ASSERT_EQ(install(), 1);
    const std::vector<Record> records = ParseLog(read(kLog)).records;
    EXPECT_TRUE(Holds(records, File(IN_PROGRAM_DIR, "Quillmark.ini", Contents(2))));
    for (const Record& r : records) EXPECT_NE(r.path, "Shared.dll") << "not the installation's";
    EXPECT_EQ(read(windows_file("Shared.dll")), "another vendor's, put there since");
}

}  // namespace
