// MoveFileExA's moves at the next start: files renamed or deleted when Windows next starts,
// recorded where the system reads them at its start, in HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session
// Manager, value PendingFileRenameOperations: a REG_MULTI_SZ of pairs, the file's path
// after "\??\" and its new path (empty for a deletion), in the order they were asked for.
#include <string>
#include <utility>
#include <vector>

#include "kernel/api_path.h"
#include "kernel/restart_moves.h"
#include "win/kernel.h"
#include "win/registry.h"

using namespace winsim::kernel;

namespace {

const char SESSION_MANAGER_KEY[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char PENDING_OPERATIONS_VALUE[] = "PendingFileRenameOperations";
const char NT_PATH_PREFIX[] = "\\??\\";

using PendingOperation = std::pair<std::string, std::string>;  // path, new path or ""

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The pairs of the value as stored; an empty path where a pair begins ends the list.
std::vector<PendingOperation> read_operations(const std::string& data) {
    std::vector<PendingOperation> operations;
    std::size_t at = 0;
    auto next_text = [&]() {
        std::size_t end = data.find('\0', at);
        if (end == std::string::npos) end = data.size();
        std::string text = data.substr(at, end - at);
        at = end + 1;
        return text;
    };
    while (at < data.size()) {
        std::string path = next_text();
        if (path.empty()) break;
        std::string new_path = at < data.size() ? next_text() : std::string();
        operations.emplace_back(std::move(path), std::move(new_path));
    }
    return operations;
}

std::string write_operations(const std::vector<PendingOperation>& operations) {
    std::string data;
    for (const auto& [path, new_path] : operations) {
        data += path;
        data += '\0';
        data += new_path;
        data += '\0';
    }
    data += '\0';
    return data;
}

// Appends one operation to the value; the last error as RegCreateKeyExA or RegSetValueExA
// gave it when the key cannot be written (a plain user's refusal among them).
BOOL record_operation(const std::string& path, const std::string& new_path) {
    HKEY key;
    LSTATUS status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, SESSION_MANAGER_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return fail(DWORD(status));
    std::string data;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(key, PENDING_OPERATIONS_VALUE, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ) {
        data.resize(size);
        if (RegQueryValueExA(key, PENDING_OPERATIONS_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &size) != ERROR_SUCCESS)
            data.clear();
        data.resize(size);
    }
    std::vector<PendingOperation> operations = read_operations(data);
    operations.emplace_back(path, new_path);
    data = write_operations(operations);
    status = RegSetValueExA(key, PENDING_OPERATIONS_VALUE, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                            DWORD(data.size()));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return fail(DWORD(status));
    return TRUE;
}

// The path as the system will look for it at its start: full, on a drive of this machine.
bool start_time_path(LPCSTR path, std::string& out) {
    out = full_path_name(path ? path : "");
    if (out.size() < 3 || out[1] != ':') return false;  // a network share is not there yet
    out = NT_PATH_PREFIX + out;
    return true;
}

}  // namespace

BOOL winsim::kernel::move_at_restart(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    if (dwFlags & MOVEFILE_COPY_ALLOWED) return fail(ERROR_INVALID_PARAMETER);
    std::string path, new_path;
    if (!lpExistingFileName || !start_time_path(lpExistingFileName, path)) return fail(ERROR_INVALID_PARAMETER);
    if (lpNewFileName && !start_time_path(lpNewFileName, new_path)) return fail(ERROR_INVALID_PARAMETER);
    // How the value tells the system to replace an existing file at its start is not
    // documented; nothing here asks for it.
    if (lpNewFileName && (dwFlags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_INVALID_PARAMETER);
    return record_operation(path, new_path);
}
