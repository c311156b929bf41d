// Any bytes as the installation log beside the uninstaller, read as the installer and the
// uninstaller read it. The first byte chooses whether the rest is the whole file or the log
// without its CRC, which the target then adds, so that the reader's checks behind the CRC
// are reached too. A log that is accepted keeps every promise the reader makes: its CRC holds,
// and every record is of a known kind with a path that stays in its folder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/crc32.h"
#include "core/install_log.h"
#include "core/install_state.h"
#include "core/manifest.h"
#include "require.h"
#include "scratch_machine.h"

namespace {

const ManifestEntry Entries[] = {{"Qmremove.exe", ENTRY_TO_WINDOWS_DIR, "UINSTALL", "-", 0, 0, 0}};
const char* const LOG = "C:\\WINDOWS\\Qmremove.log";

using fuzz_support::require;

void write_log(const std::string& bytes) {
    HANDLE file = CreateFileA(LOG, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    require(file != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    require(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
    CloseHandle(file);
}

// True when every level of the relative path is a name: not empty, not only full stops, with
// no drive and no forward slash, so that it cannot lead out of its folder.
bool stays_in_folder(const std::string& path) {
    if (path.empty() || path.find_first_of(":/") != std::string::npos) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        const std::string level = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (level.find_first_not_of('.') == std::string::npos) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// The program folder the log's header names, when it has one that could be a folder.
std::string folder_named(const std::string& bytes) {
    if (bytes.size() < 8) return "C:\\Quillmark";
    const std::size_t length = static_cast<unsigned char>(bytes[6]) | (static_cast<unsigned char>(bytes[7]) << 8);
    const std::string folder = bytes.substr(8, length);
    if (folder.size() < 4 || folder.size() >= STATE_DIR_SIZE || folder.find('\0') != std::string::npos)
        return "C:\\Quillmark";
    return folder;
}

}  // namespace

InstallManifest Manifest = {"Quillmark", "1.0", "", "Fernhollow Soft", "", {2006, 1, 1, 2, 3, 4, 5, 0},
                                  Entries, 1, 0, 0, 0};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::prepare_scratch_machine();
    std::strcpy(InstallState.WindowsDir, "C:\\WINDOWS");
    std::strcpy(InstallState.ProgramsDir, "C:\\Documents and Settings\\Owner\\Start Menu\\Programs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const DWORD crc = Crc32(0, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(crc >> (8 * i));
    }
    write_log(bytes);
    const std::string folder = folder_named(bytes);
    std::strcpy(InstallState.ProgramDir, folder.c_str());
    if (!ReadInstallLog(folder.c_str())) {
        require(!HaveInstallLog());
        return 0;
    }
    require(bytes.size() >= 4);
    DWORD stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
    require(Crc32(0, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size() - 4)) == stored);
    DWORD cursor = 0;
    LogRecord record;
    while (NextLogRecord(&cursor, &record)) {
        const std::size_t length = strnlen(record.Path, sizeof record.Path);
        require(length > 0 && length < sizeof record.Path);
        if (record.Kind == LOGGED_FOLDER) {
            require(record.Path[1] == ':' && record.Path[2] == '\\' && stays_in_folder(record.Path + 3));
            continue;
        }
        require(record.Kind >= LOGGED_FILE && record.Kind <= LOGGED_TEMPORARY && record.Base <= IN_PROGRAMS_DIR);
        require(stays_in_folder(record.Path));
        char path[260];
        if (MakeLoggedPath(path, &record)) require(std::strlen(path) < sizeof path);
        if (record.Kind == LOGGED_FILE || record.Kind == LOGGED_PENDING) {
            LogRecord found;
            require(FindLoggedFile(record.Base, record.Path, &found));
        }
    }
    ForgetInstallLog();
    return 0;
}
