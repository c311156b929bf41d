// The drives of the machine, the Windows folder and the system folder.
#include <sys/statvfs.h>

#include <cstring>
#include <optional>
#include <string>

#include "machine/prefix.h"
#include "kernel/api_path.h"
#include "kernel/file_object.h"
#include "win/kernel.h"

namespace {

UINT drive_type_code(winsim::machine::DriveType type) {
    switch (type) {
    case winsim::machine::DriveType::Removable: return DRIVE_REMOVABLE;
    case winsim::machine::DriveType::Cdrom: return DRIVE_CDROM;
    case winsim::machine::DriveType::Remote: return DRIVE_REMOTE;
    case winsim::machine::DriveType::Ramdisk: return DRIVE_RAMDISK;
    case winsim::machine::DriveType::Fixed: break;
    }
    return DRIVE_FIXED;
}

// Copies `text` with its terminator when it fits; answers as the Get...A calls do: the
// length without terminator, or the size needed with it.
DWORD copy_out(const std::string& text, char* buffer, DWORD size) {
    if (!buffer || size < text.size() + 1) return DWORD(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

// The Windows folder of winsim.ini, without a trailing backslash.
std::string windows_folder() {
    std::string folder = winsim::machine::prefix().setting("machine", "windows");
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

struct DriveSpace {
    std::uint64_t total;
    std::uint64_t free;        // free on the drive
    std::uint64_t available;   // of it, what this user may fill
};

// A drive with a size in winsim.ini holds that much, less what its files take; any other
// has the room of the host file system it lies on.
std::optional<DriveSpace> drive_space(const winsim::machine::DriveInfo& drive) {
    if (drive.size_limit > 0) {
        std::uint64_t used = winsim::kernel::bytes_used(drive.root);
        std::uint64_t free = used < drive.size_limit ? drive.size_limit - used : 0;
        return DriveSpace{drive.size_limit, free, free};
    }
    struct statvfs host;
    if (::statvfs(drive.root.c_str(), &host) != 0) return std::nullopt;
    return DriveSpace{std::uint64_t(host.f_blocks) * host.f_frsize, std::uint64_t(host.f_bfree) * host.f_frsize,
                      std::uint64_t(host.f_bavail) * host.f_frsize};
}

void put_size(PULARGE_INTEGER out, std::uint64_t value) {
    if (out) out->QuadPart = value;
}

}  // namespace

DWORD WINAPI GetLogicalDriveStringsA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string roots;
    for (const winsim::machine::DriveInfo& d : winsim::machine::prefix().drives()) {
        roots += d.letter;
        roots += ":\\";
        roots += '\0';
    }
    // The list ends with an empty string; the count leaves out that last terminator.
    if (!lpBuffer || nBufferLength < roots.size() + 1) return DWORD(roots.size() + 1);
    std::memcpy(lpBuffer, roots.data(), roots.size());
    lpBuffer[roots.size()] = '\0';
    return DWORD(roots.size());
}

UINT WINAPI GetDriveTypeA(LPCSTR lpRootPathName) {
    std::string root = lpRootPathName ? std::string(lpRootPathName)
                                      : winsim::kernel::current_folder().substr(0, 3);
    bool is_root = root.size() == 3 && root[1] == ':' && (root[2] == '\\' || root[2] == '/');
    if (!is_root) return DRIVE_NO_ROOT_DIR;
    const winsim::machine::DriveInfo* drive = winsim::machine::prefix().drive(root[0]);
    return drive ? drive_type_code(drive->type) : DRIVE_NO_ROOT_DIR;
}

UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
    return copy_out(windows_folder(), lpBuffer, uSize);
}

// SYSTEM32 in the Windows folder, where the machine's default tree has it.
UINT WINAPI GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) {
    std::string folder = windows_folder();
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return copy_out(folder + "SYSTEM32", lpBuffer, uSize);
}

BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    std::string folder = lpDirectoryName ? std::string(lpDirectoryName) : winsim::kernel::current_folder();
    std::optional<winsim::machine::HostPath> path = winsim::kernel::resolve_api_path(folder.c_str());
    if (!path) return FALSE;
    std::error_code ec;
    if (!path->is_root && !std::filesystem::is_directory(path->host, ec)) {
        SetLastError(path->exists ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::optional<DriveSpace> space = drive_space(*path->drive);
    if (!space) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    // A CD holds what it holds and takes nothing more.
    if (path->drive->type == winsim::machine::DriveType::Cdrom) space->free = space->available = 0;
    put_size(lpFreeBytesAvailableToCaller, space->available);
    put_size(lpTotalNumberOfBytes, space->total);
    put_size(lpTotalNumberOfFreeBytes, space->free);
    return TRUE;
}
