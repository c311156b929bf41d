// Attributes, folders and deletion of files on the drives of the machine.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "kernel/api_path.h"
#include "kernel/dos_attributes.h"
#include "kernel/errno_error.h"
#include "kernel/share_table.h"
#include "win/kernel.h"

using namespace winsim::kernel;

namespace {

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool is_cdrom(const winsim::machine::HostPath& path) {
    return path.drive->type == winsim::machine::DriveType::Cdrom;
}

// A path about to be deleted: mapped, not a drive's root, and there; the entry itself
// (`link`, a link not followed) and, when it leads anywhere, what it leads to. Null after
// setting the last error otherwise.
struct DoomedEntry {
    winsim::machine::HostPath path;
    struct stat link;
    struct stat target;
    bool has_target;
};

std::optional<DoomedEntry> entry_to_remove(LPCSTR name) {
    std::optional<winsim::machine::HostPath> path = resolve_api_path(name);
    if (!path) return std::nullopt;
    if (path->is_root) {
        SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    DoomedEntry entry{*path, {}, {}, false};
    if (!path->exists || ::lstat(path->host.c_str(), &entry.link) != 0) {
        SetLastError(missing_error(*path));
        return std::nullopt;
    }
    entry.has_target = ::stat(path->host.c_str(), &entry.target) == 0;
    return entry;
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    std::optional<winsim::machine::HostPath> path = resolve_api_path(lpFileName);
    if (!path) return INVALID_FILE_ATTRIBUTES;
    if (path->is_root) return FILE_ATTRIBUTE_DIRECTORY;
    std::optional<DWORD> attributes = path->exists ? read_attributes(path->host) : std::nullopt;
    if (!attributes) {
        SetLastError(missing_error(*path));
        return INVALID_FILE_ATTRIBUTES;
    }
    return *attributes;
}

BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
    std::optional<winsim::machine::HostPath> path = resolve_api_path(lpFileName);
    if (!path) return FALSE;
    if (!path->exists) return fail(missing_error(*path));
    if (is_cdrom(*path)) return fail(ERROR_ACCESS_DENIED);
    if (!write_attributes(path->host, dwFileAttributes)) return fail(error_from_errno(errno));
    return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    std::optional<winsim::machine::HostPath> path = resolve_api_path(lpPathName);
    if (!path) return FALSE;
    if (path->exists) return fail(ERROR_ALREADY_EXISTS);
    if (!path->parent_exists) return fail(ERROR_PATH_NOT_FOUND);
    if (is_cdrom(*path)) return fail(ERROR_ACCESS_DENIED);
    if (::mkdir(path->host.c_str(), 0777) != 0)
        return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : error_from_errno(errno));
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
    std::optional<DoomedEntry> entry = entry_to_remove(lpFileName);
    if (!entry) return FALSE;
    const struct stat& link = entry->link;
    if (S_ISDIR(link.st_mode) || (S_ISLNK(link.st_mode) && entry->has_target && S_ISDIR(entry->target.st_mode)))
        return fail(ERROR_ACCESS_DENIED);
    if (!S_ISLNK(link.st_mode)) {
        if (is_read_only(link) || is_cdrom(entry->path)) return fail(ERROR_ACCESS_DENIED);
        // An open handle that does not share deletion keeps the file.
        if (!ShareTable::instance().admits({link.st_dev, link.st_ino}, kAccessDelete, 0x7))
            return fail(ERROR_SHARING_VIOLATION);
    }
    if (::unlink(entry->path.host.c_str()) != 0) return fail(error_from_errno(errno));
    return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
    std::optional<DoomedEntry> entry = entry_to_remove(lpPathName);
    if (!entry) return FALSE;
    const struct stat& link = entry->link;
    if (S_ISLNK(link.st_mode)) {
        // A link to a folder goes as a link; one to a file, or to nothing, is no folder.
        if (!entry->has_target || !S_ISDIR(entry->target.st_mode)) return fail(ERROR_DIRECTORY);
    } else if (!S_ISDIR(link.st_mode)) {
        return fail(ERROR_DIRECTORY);
    } else if (is_read_only(link)) {
        return fail(ERROR_ACCESS_DENIED);
    }
    if (is_cdrom(entry->path)) return fail(ERROR_ACCESS_DENIED);
    const char* host = entry->path.host.c_str();
    int removed = S_ISLNK(link.st_mode) ? ::unlink(host) : ::rmdir(host);
    if (removed != 0) return fail(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : error_from_errno(errno));
    return TRUE;
}
