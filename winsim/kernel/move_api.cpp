// MoveFileExA: renaming a file or folder within its drive, replacing an existing file when
// asked to; the moves at the system's next start are recorded by restart_moves.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "kernel/api_path.h"
#include "kernel/dos_attributes.h"
#include "kernel/errno_error.h"
#include "kernel/restart_moves.h"
#include "kernel/share_table.h"
#include "win/kernel.h"

using namespace winsim::kernel;

namespace {

// Every flag MoveFileExA takes; a flag that changes when the move happens, rather than how,
// is decided before move_now.
constexpr DWORD kKnownFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// True when no open handle keeps the file from being renamed or replaced: every open of it
// must share deletion.
bool free_to_rename(const struct stat& st) {
    return S_ISDIR(st.st_mode) || ShareTable::instance().admits({st.st_dev, st.st_ino}, kAccessDelete, 0x7);
}

// Why the existing `target` may not be replaced by `source`, or ERROR_SUCCESS.
DWORD refusal_to_replace(const struct stat& source, const struct stat& target, bool replace) {
    if (!replace) return ERROR_ALREADY_EXISTS;
    if (S_ISDIR(source.st_mode) || S_ISDIR(target.st_mode) || is_read_only(target)) return ERROR_ACCESS_DENIED;
    if (!free_to_rename(target)) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// A rename is on the disk once the folders that hold the old and the new name are flushed.
void flush_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

BOOL move_now(const winsim::machine::HostPath& from, const winsim::machine::HostPath& to, bool replace,
              bool write_through) {
    struct stat source;
    if (!from.exists || ::lstat(from.host.c_str(), &source) != 0) return fail(missing_error(from));
    if (from.drive != to.drive) return fail(ERROR_NOT_SAME_DEVICE);
    if (from.drive->type == winsim::machine::DriveType::Cdrom) return fail(ERROR_ACCESS_DENIED);
    if (!to.parent_exists) return fail(ERROR_PATH_NOT_FOUND);
    if (!free_to_rename(source)) return fail(ERROR_SHARING_VIOLATION);
    struct stat target;
    bool same_file = false;
    if (to.exists && ::lstat(to.host.c_str(), &target) == 0) {
        same_file = target.st_dev == source.st_dev && target.st_ino == source.st_ino;
        DWORD refusal = same_file ? ERROR_SUCCESS : refusal_to_replace(source, target, replace);
        if (refusal != ERROR_SUCCESS) return fail(refusal);
    }
    // A new spelling of the same name: the file keeps the spelling it has.
    if (same_file) return TRUE;
    // The host's rename replaces the target in one step: no moment without either file.
    if (std::rename(from.host.c_str(), to.host.c_str()) != 0)
        return fail(errno == EINVAL ? ERROR_ACCESS_DENIED : error_from_errno(errno));
    if (write_through) {
        flush_folder(to.host.parent_path());
        if (from.host.parent_path() != to.host.parent_path()) flush_folder(from.host.parent_path());
    }
    return TRUE;
}

}  // namespace

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return move_at_restart(lpExistingFileName, lpNewFileName, dwFlags & ~DWORD(MOVEFILE_DELAY_UNTIL_REBOOT));
    if ((dwFlags & ~kKnownFlags) != 0 || lpNewFileName == nullptr) return fail(ERROR_INVALID_PARAMETER);
    std::optional<winsim::machine::HostPath> from = resolve_api_path(lpExistingFileName);
    if (!from) return FALSE;
    std::optional<winsim::machine::HostPath> to = resolve_api_path(lpNewFileName);
    if (!to) return FALSE;
    if (from->is_root || to->is_root) return fail(ERROR_ACCESS_DENIED);
    return move_now(*from, *to, (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0, (dwFlags & MOVEFILE_WRITE_THROUGH) != 0);
}
