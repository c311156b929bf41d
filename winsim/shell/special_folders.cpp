// Special folders, paths of item identifier lists and the shell's allocator.
#include <cstring>
#include <string>

#include "machine/prefix.h"
#include "shell/item_id_list.h"
#include "shell/shell_allocator.h"
#include "win/shell.h"

namespace {

constexpr const char* default_programs = "C:\\Documents and Settings\\Owner\\Start Menu\\Programs";
constexpr const char* default_program_files = "C:\\Program Files";

// The folder one level up, or "" when there is none below the drive's root.
std::string parent_folder(const std::string& path) {
    std::string::size_type slash = path.rfind('\\');
    return slash == std::string::npos || slash < 3 ? std::string() : path.substr(0, slash);
}

// The file system folder of a CSIDL, or "" for one that is none. The user's folders lie in
// the classic layout around the Programs folder that winsim.ini names:
// PROFILE\Start Menu\Programs, with Startup inside it and Desktop, My Documents and
// Application Data in PROFILE.
std::string special_folder_path(int csidl) {
    const std::string programs = winsim::machine::prefix().setting("machine", "programs", default_programs);
    const std::string profile = parent_folder(parent_folder(programs));
    switch (csidl) {
    case CSIDL_PROGRAMS: return programs;
    case CSIDL_STARTUP: return programs + "\\Startup";
    case CSIDL_STARTMENU: return parent_folder(programs);
    case CSIDL_PERSONAL: return profile.empty() ? profile : profile + "\\My Documents";
    case CSIDL_DESKTOPDIRECTORY: return profile.empty() ? profile : profile + "\\Desktop";
    case CSIDL_APPDATA: return profile.empty() ? profile : profile + "\\Application Data";
    case CSIDL_PROGRAM_FILES: return "C:\\Program Files";
    }
    return {};
}

}  // namespace

HRESULT WINAPI SHGetSpecialFolderLocation(HWND, int csidl, LPITEMIDLIST* ppidl) {
    if (!ppidl) return E_INVALIDARG;
    *ppidl = nullptr;
    switch (csidl) {
    case CSIDL_DRIVES:
        *ppidl = winsim::shell::make_computer_list();
        return *ppidl ? S_OK : E_OUTOFMEMORY;
    case CSIDL_PROGRAMS:
    case CSIDL_STARTUP:
    case CSIDL_STARTMENU:
    case CSIDL_PERSONAL:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_APPDATA:
    case CSIDL_PROGRAM_FILES: {
        std::string folder = special_folder_path(csidl);
        DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        *ppidl = winsim::shell::make_path_list(folder);
        return *ppidl ? S_OK : E_FAIL;
    }
    default:
        return E_INVALIDARG;
    }
}

// The machine's Program Files folder is winsim.ini's `program_files`; nothing here moves it,
// so the current path is the default one.
HRESULT WINAPI SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
    if (!pszPath) return E_INVALIDARG;
    pszPath[0] = '\0';
    if (csidl != CSIDL_PROGRAM_FILES) return E_INVALIDARG;
    std::string folder = winsim::machine::prefix().setting("machine", "program_files", default_program_files);
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (folder.size() >= MAX_PATH || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return S_FALSE;
    std::memcpy(pszPath, folder.c_str(), folder.size() + 1);
    return S_OK;
}

BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
    if (!pszPath) return FALSE;
    pszPath[0] = '\0';
    std::optional<winsim::shell::ShellLocation> location = winsim::shell::read_list(pidl);
    if (!location || location->kind != winsim::shell::ShellLocation::Kind::Path) return FALSE;
    if (location->path.size() >= MAX_PATH) return FALSE;
    std::memcpy(pszPath, location->path.c_str(), location->path.size() + 1);
    return TRUE;
}

HRESULT WINAPI SHGetMalloc(LPMALLOC* ppMalloc) {
    if (!ppMalloc) return E_INVALIDARG;
    *ppMalloc = &winsim::shell::ShellAllocator::instance();
    return S_OK;
}
