// What the installation records in the registry, and what the next run reads back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "core/install_state.h"
#include "core/manifest.h"
#include "core/product_texts.h"
#include "registration/registry_entries.h"
#include "registration/registry_removal.h"
#include "registry/regedit_format.h"
#include "machine/prefix.h"
#include "killed_writer.h"
#include "scratch_machine.h"

// Not const: a test flags the entry whose icon stands for the product.
static ManifestEntry Entries[] = {
    {"Swxremov.exe", 0x12, "UINSTALL", "Uninstall", 49152, 16237, 0},
    {"Swxupdt.exe", 0x11, "UPDATER", "Update", 57344, 29167, 0},
};

InstallManifest Manifest = {
    "Sweeplux",
    "3.06",
    "Keep Your Drives Tidy!",
    "Orvane Tinkerware",
    "http://www.orvane.example/sweeplux",
    {2005, 11, 1, 28, 3, 6, 0, 0},
    Entries,
    2,
    2,
    0,  // RecordCrc and EntriesCrc: only the check before the welcome box reads them
    0,
};

// The build's texts as the example product's description gives them.
char PublisherKey[PUBLISHER_KEY_SIZE] = "Software\\Orvane Tinkerware";
char VersionKeySuffix[VERSION_KEY_SUFFIX_SIZE] = "\\Programs\\Sweeplux\\Current Version";
char AutoStartValue[AUTO_START_VALUE_SIZE] = "Sweeplux3";
char ProgramFolderBase[FOLDER_BASE_SIZE] = "C:\\Orvane Tinkerware";
char SupportEmail[SUPPORT_EMAIL_SIZE] = "support@orvane.example";
char HomePage[HOME_PAGE_SIZE] = "http://www.orvane.example";

namespace {

const char PRODUCT_KEY[] = "Software\\Orvane Tinkerware";
const char UNINSTALL_ENTRY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sweeplux";
const char RUN_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

void SetState(const char* programDir, const char* windowsDir, const char* group) {
    std::strcpy(InstallState.ProgramDir, programDir);
    std::strcpy(InstallState.WindowsDir, windowsDir);
    std::strcpy(InstallState.GroupName, group);
}

void SetText(HKEY root, const char* path, const char* name, const std::string& text) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

// The value's data and stored length, or "(none)".
std::string Query(HKEY root, const char* path, const char* name, DWORD* size = nullptr) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
    char data[512];
    DWORD length = sizeof data;
    LONG status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &length);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "(none)";
    if (size) *size = length;
    return std::string(data, length ? length - 1 : 0);
}

// A DWORD value's number, or -1 when there is no such DWORD.
long long QueryNumber(HKEY root, const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD number = 0, type = REG_NONE, length = sizeof number;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &length);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD ? number : -1;
}

TEST(RegisterProduct, WritesEveryValueInItsOrder) {
    ScratchMachine machine;
    const auto& root = machine.root();
    SetState("D:\\Apps\\Sweeplux", "C:\\Windows", "Sweeplux");
    InstallState.TotalBytes = 106497;  // 104 KB and a byte
    RegisterProduct();

    DWORD size = 0;
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Sweeplux", &size), "D:\\Apps\\Sweeplux");
    EXPECT_EQ(size, 17u) << "the terminator is stored";
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE,
                    "Software\\Orvane Tinkerware\\Programs\\Sweeplux\\Current Version",
                    "Program Version"),
              "3.06");
    std::string text = read_host_file(root / "system.reg");
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                        "Uninstall\\Sweeplux]\r\n"
                        "\"DisplayName\"=\"Sweeplux\"\r\n"
                        "\"DisplayVersion\"=\"v3.06\"\r\n"
                        "\"UninstallString\"=\"C:\\\\Windows\\\\Swxremov.exe\"\r\n"
                        "\"Program Path\"=\"D:\\\\Apps\\\\Sweeplux\"\r\n"
                        "\"Program Group\"=\"Sweeplux\"\r\n"
                        "\"Publisher\"=\"Orvane Tinkerware\"\r\n"
                        "\"HelpLink\"=\"http://www.orvane.example/sweeplux\"\r\n"
                        "\"DisplayIcon\"=\"C:\\\\Windows\\\\Swxremov.exe\"\r\n"
                        "\"URLInfoAbout\"=\"http://www.orvane.example/sweeplux\"\r\n"
                        "\"EstimatedSize\"=dword:00000069\r\n"
                        "\"NoModify\"=dword:00000001\r\n"
                        "\"NoRepair\"=dword:00000001\r\n"),
              std::string::npos)
        << text;
    HKEY key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", 0,
                            KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "removing the auto-start value creates no key";
}

// Windows' list of programs shows the product with the icon of the entry the build flagged
// (the uninstaller when none is), in the folder the entry went to, and its size in
// kilobytes, rounded up.
TEST(RegisterProduct, TheUninstallEntryNamesTheIconFileAndTheSizeInKilobytes) {
    ScratchMachine machine;
    SetState("D:\\Apps\\Sweeplux", "C:\\Windows", "Sweeplux");
    Entries[1].Flags |= ENTRY_DISPLAY_ICON;
    RegisterProduct();
    Entries[1].Flags &= ~static_cast<DWORD>(ENTRY_DISPLAY_ICON);
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "DisplayIcon"), "D:\\Apps\\Sweeplux\\Swxupdt.exe");
    const struct {
        DWORD bytes;
        long long kilobytes;
    } sizes[] = {{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {964803, 943}, {0xFFFFFFFF, 4194304}};
    for (const auto& size : sizes) {
        InstallState.TotalBytes = size.bytes;
        RegisterProduct();
        EXPECT_EQ(QueryNumber(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "EstimatedSize"), size.kilobytes) << size.bytes;
    }
    EXPECT_EQ(QueryNumber(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "NoModify"), 1);
    EXPECT_EQ(QueryNumber(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "NoRepair"), 1);
}

TEST(RegisterProduct, ReinstallOverwritesOnlyTheListedValues) {
    ScratchMachine machine;
    SetText(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "DisplayVersion", "v2.00");
    SetText(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "UninstallString", "E:\\Old\\Swxremov.exe");
    SetText(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "InstallDate", "20040101");
    SetText(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Serial", "1234");
    SetState("C:\\Orvane Tinkerware\\Sweeplux", "C:\\WINNT", "Tools");
    RegisterProduct();

    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "DisplayVersion"), "v3.06");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "UninstallString"),
              "C:\\WINNT\\Swxremov.exe");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "Program Group"), "Tools");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "InstallDate"), "20040101");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Serial"), "1234");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Sweeplux"), "C:\\Orvane Tinkerware\\Sweeplux");
}

TEST(RegisterProduct, RemovesTheAutoStartValueFromBothRunKeysOnly) {
    ScratchMachine machine;
    SetText(HKEY_LOCAL_MACHINE, RUN_KEY, "Sweeplux3", "C:\\x.exe");
    SetText(HKEY_LOCAL_MACHINE, RUN_KEY, "Other", "C:\\y.exe");
    SetText(HKEY_CURRENT_USER, RUN_KEY, "SWEEPLUX3", "C:\\x.exe");
    SetState("C:\\P", "C:\\Windows", "G");
    RegisterProduct();
    RegisterProduct();  // with nothing left to remove

    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, RUN_KEY, "Sweeplux3"), "(none)");
    EXPECT_EQ(Query(HKEY_CURRENT_USER, RUN_KEY, "Sweeplux3"), "(none)");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, RUN_KEY, "Other"), "C:\\y.exe");
}

TEST(RegisterProduct, PlainUserOnlyLosesTheOwnAutoStartValue) {
    ScratchMachine machine;
    const auto& root = machine.root();
    SetText(HKEY_LOCAL_MACHINE, RUN_KEY, "Sweeplux3", "C:\\x.exe");
    SetText(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Sweeplux", "C:\\Earlier");
    SetText(HKEY_CURRENT_USER, RUN_KEY, "Sweeplux3", "C:\\x.exe");
    std::string machineBefore = read_host_file(root / "system.reg");

    machine.rewrite_ini("[machine]\nadmin = no\n");

    SetState("D:\\New", "C:\\Windows", "G");
    RegisterProduct();
    EXPECT_EQ(read_host_file(root / "system.reg"), machineBefore);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, RUN_KEY, "Sweeplux3"), "(none)");
    char folder[PREVIOUS_DIR_SIZE];
    EXPECT_FALSE(LookupPreviousProgramDir(folder)) << "the look-up asks for write access too";
}

// Beside the folder, whether it held the user's files before the product came into it. Only
// the value the installer writes for a folder of the product's own makes it the product's:
// nothing recorded, or anything else, leaves it the user's.
TEST(RegisterProduct, RecordsWhetherTheFolderIsTheUsersBesideIt) {
    ScratchMachine machine;
    SetState("C:\\My Sweeplux Reports", "C:\\Windows", "Sweeplux");
    EXPECT_TRUE(LookupPreviousDirBelongsToUser()) << "nothing recorded";
    for (BOOL users : {TRUE, FALSE, TRUE}) {
        InstallState.ProgramDirBelongsToUser = users;
        RegisterProduct();
        StartNextRun();
        EXPECT_EQ(LookupPreviousDirBelongsToUser(), users);
    }
    EXPECT_NE(read_host_file(machine.root() / "system.reg")
                  .find("\"Sweeplux\"=\"C:\\\\My Sweeplux Reports\"\r\n\"Sweeplux User Folder\"=dword:00000001\r\n"),
              std::string::npos);
    InstallState.ProgramDirBelongsToUser = FALSE;
    RegisterProduct();
    StartNextRun();
    EXPECT_FALSE(LookupPreviousDirBelongsToUser()) << "the product's, as recorded";
    SetText(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Sweeplux User Folder", "0");
    EXPECT_TRUE(LookupPreviousDirBelongsToUser()) << "a text is not the value";
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, PRODUCT_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const BYTE eight_zeros[8] = {};
    ASSERT_EQ(RegSetValueExA(key, "Sweeplux User Folder", 0, REG_BINARY, eight_zeros, sizeof eight_zeros), ERROR_SUCCESS);
    EXPECT_TRUE(LookupPreviousDirBelongsToUser()) << "binary data is not the value";
    ASSERT_EQ(RegSetValueExA(key, "Sweeplux User Folder", 0, REG_DWORD, eight_zeros, 2), ERROR_SUCCESS);
    EXPECT_TRUE(LookupPreviousDirBelongsToUser()) << "two bytes are not the value";
    ASSERT_EQ(RegDeleteValueA(key, "Sweeplux User Folder"), ERROR_SUCCESS);
    EXPECT_TRUE(LookupPreviousDirBelongsToUser()) << "deleted";
    RegCloseKey(key);
}

TEST(LookupPreviousProgramDir, ReadsTheFolderTheLastRunRecorded) {
    ScratchMachine machine;
    char folder[PREVIOUS_DIR_SIZE];
    EXPECT_FALSE(LookupPreviousProgramDir(folder));
    SetState("D:\\Apps\\Sweeplux", "C:\\Windows", "Sweeplux");
    RegisterProduct();
    StartNextRun();
    ASSERT_TRUE(LookupPreviousProgramDir(folder));
    EXPECT_STREQ(folder, "D:\\Apps\\Sweeplux");
}

TEST(LookupPreviousProgramDir, CountsOnlyAStringThatFitsAsAFolder) {
    struct Case {
        const char* what;
        DWORD type;
        std::string data;  // stored as given
        bool found;
        std::string folder;
    };
    const std::string long259(259, 'a');
    const Case cases[] = {
        {"259 characters and the terminator", REG_SZ, long259 + '\0', true, long259},
        {"260 characters and the terminator", REG_SZ, long259 + "a" + '\0', false, ""},
        {"empty string", REG_SZ, std::string(1, '\0'), true, ""},
        {"no data at all", REG_SZ, "", true, ""},
        {"no terminator, room for one", REG_SZ, "C:\\X", true, "C:\\X"},
        {"no terminator, no room", REG_SZ, std::string(260, 'b'), false, ""},
        {"binary data that reads as a folder", REG_BINARY, std::string("C:\\X") + '\0', false, ""},
        {"a number", REG_DWORD, std::string("C:\\", 4), false, ""},
    };
    for (const Case& c : cases) {
        ScratchMachine machine;
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, PRODUCT_KEY, 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "Sweeplux", 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                       static_cast<DWORD>(c.data.size()));
        RegCloseKey(key);
        char folder[PREVIOUS_DIR_SIZE + 8];
        std::memset(folder, 'z', sizeof folder);
        BOOL found = LookupPreviousProgramDir(folder);
        EXPECT_EQ(found != FALSE, c.found) << c.what;
        if (c.found) {
            EXPECT_STREQ(folder, c.folder.c_str()) << c.what;
        }
        EXPECT_EQ(folder[PREVIOUS_DIR_SIZE], 'z') << c.what << ": nothing beyond the buffer";
    }
}

TEST(UnregisterProduct, TakesBackExactlyWhatRegisterProductWrote) {
    ScratchMachine machine;
    const auto& root = machine.root();
    EXPECT_EQ(LookupInstallation(), INSTALLATION_MISSING) << "a new machine has none";
    const std::string before = read_host_file(root / "system.reg");
    SetState("D:\\Apps\\Sweeplux", "C:\\Windows", "Sweeplux");
    RegisterProduct();
    EXPECT_EQ(LookupInstallation(), INSTALLATION_FOUND);
    ASSERT_NE(read_host_file(root / "system.reg"), before);
    UnregisterProduct();
    EXPECT_EQ(read_host_file(root / "system.reg"), before) << "every key the installation made went with its values";
}

TEST(UnregisterProduct, KeepsWhatOthersWroteBesideTheProductsEntries) {
    ScratchMachine machine;
    // Another product of the publisher, and a value under the Programs level.
    SetText(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Dustpan", "C:\\Dustpan");
    SetText(HKEY_LOCAL_MACHINE, "Software\\Orvane Tinkerware\\Programs", "Shared", "yes");
    SetText(HKEY_LOCAL_MACHINE, "Software\\Orvane Tinkerware\\Programs\\Sweeplux\\Plugins", "Count", "3");
    SetState("D:\\Apps\\Sweeplux", "C:\\Windows", "Sweeplux");
    RegisterProduct();
    SetText(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "InstallDate", "20051128");
    UnregisterProduct();

    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Sweeplux"), "(none)");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, PRODUCT_KEY, "Dustpan"), "C:\\Dustpan");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\Orvane Tinkerware\\Programs\\Sweeplux\\Current Version",
                    "Program Version"),
              "(no key)");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\Orvane Tinkerware\\Programs\\Sweeplux\\Plugins", "Count"), "3")
        << "a level that still holds something stays";
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\Orvane Tinkerware\\Programs", "Shared"), "yes");
    // The product's entry goes whole, whoever added to it.
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, "InstallDate"), "(no key)");
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "x"), "(none)")
        << "the list of programs stays";
}

TEST(LookupInstallation, ReadsTheFolderAndGroupTheUninstallEntryRecorded) {
    struct Case {
        const char* what;
        std::string path;   // "Program Path" as stored, terminator included; "" for none
        DWORD path_type;
        std::string group;  // "Program Group" likewise
        int found;
        const char* folder;
        const char* group_name;
    };
    const std::string z(1, '\0');
    const Case cases[] = {
        {"both recorded", "D:\\Apps\\Sweeplux" + z, REG_SZ, "Tools" + z, INSTALLATION_FOUND, "D:\\Apps\\Sweeplux", "Tools"},
        {"no group", "D:\\Apps" + z, REG_SZ, "", INSTALLATION_FOUND, "D:\\Apps", ""},
        {"a group too long for its field", "D:\\Apps" + z, REG_SZ, std::string(41, 'g') + z, INSTALLATION_FOUND,
         "D:\\Apps", ""},
        {"no folder", "", REG_SZ, "Tools" + z, INSTALLATION_MISSING, nullptr, nullptr},
        {"a folder that is no drive path", "Apps\\Sweeplux" + z, REG_SZ, "", INSTALLATION_MISSING, nullptr, nullptr},
        {"a folder that is no string", "D:\\Apps" + z, REG_BINARY, "", INSTALLATION_MISSING, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ScratchMachine machine;
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, UNINSTALL_ENTRY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (!c.path.empty())
            RegSetValueExA(key, "Program Path", 0, c.path_type, reinterpret_cast<const BYTE*>(c.path.data()),
                           static_cast<DWORD>(c.path.size()));
        if (!c.group.empty())
            RegSetValueExA(key, "Program Group", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.group.data()),
                           static_cast<DWORD>(c.group.size()));
        RegCloseKey(key);
        SetState(".", ".", ".");
        EXPECT_EQ(LookupInstallation(), c.found) << c.what;
        if (c.folder) {
            EXPECT_STREQ(InstallState.ProgramDir, c.folder) << c.what;
            EXPECT_STREQ(InstallState.GroupName, c.group_name) << c.what;
        }
    }
    ScratchMachine empty;
    EXPECT_EQ(LookupInstallation(), INSTALLATION_MISSING) << "no entry";
}

TEST(LookupInstallation, APlainUserFindsTheRecordLocked) {
    ScratchMachine machine;
    SetState("D:\\Apps\\Sweeplux", "C:\\Windows", "Sweeplux");
    RegisterProduct();
    machine.rewrite_ini("[machine]\nadmin = no\n");
    EXPECT_EQ(LookupInstallation(), INSTALLATION_LOCKED);
    const std::string before = read_host_file(machine.root() / "system.reg");
    UnregisterProduct();
    EXPECT_EQ(read_host_file(machine.root() / "system.reg"), before);
}

// A run killed at any moment of its recording leaves registry files that read back whole,
// holding a folder the run recorded. The run reports its first complete recording through a
// pipe before it is killed, so every round kills it while it rewrites files of its own.
TEST(RegisterProduct, RegistryFilesSurviveARunKilledWhileRecording) {
    ScratchMachine machine;
    const auto& root = machine.root();
    SetState("C:\\Run start", "C:\\Windows", "Sweeplux");
    RegisterProduct();
    for (int round = 0; round < 8; ++round) {
        // Staggered delays land the kill at different points of the rewrite.
        const std::string failure = KillWriterOnceItHasWritten(
            [](auto recorded) {
                StartNextRun();
                for (unsigned i = 0;; ++i) {
                    std::string folder = "C:\\Run " + std::to_string(i);
                    SetState(folder.c_str(), "C:\\Windows", "Sweeplux");
                    RegisterProduct();
                    if (i == 0) recorded();
                }
            },
            std::chrono::microseconds(300 + round * 1700));
        ASSERT_EQ(failure, "") << "round " << round;
        for (const char* file : {"system.reg", "user.reg"}) {
            auto parse = winsim::registry::parse_regedit(
                read_host_file(root / file),
                std::strcmp(file, "system.reg") == 0 ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER");
            ASSERT_TRUE(parse.root) << file << " line " << parse.error_line << ": " << parse.error;
        }
        StartNextRun();
        char folder[PREVIOUS_DIR_SIZE];
        ASSERT_TRUE(LookupPreviousProgramDir(folder)) << "round " << round;
        // "C:\Run 0" or later: the killed run's own recording, not the one from before it.
        const std::string recorded_folder = folder;
        EXPECT_TRUE(recorded_folder.rfind("C:\\Run ", 0) == 0 && recorded_folder.size() > 7 &&
                    recorded_folder.find_first_not_of("0123456789", 7) == std::string::npos)
            << "round " << round << ": " << folder;
    }
}

}  // namespace
