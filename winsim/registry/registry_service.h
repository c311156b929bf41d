// The registry of the simulated machine: the two hives of the prefix, the open key handles
// and the access a plain user has (admin = no in winsim.ini: no write access to
// HKEY_LOCAL_MACHINE). The C functions of win/registry.h translate into these calls.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "registry/hive.h"
#include "win/registry.h"

namespace winsim::registry {

// Exit status of a process whose registry files cannot be read (EX_CONFIG).
constexpr int kUnreadableRegistryExit = 78;

// What the user is told when a registry file cannot be read; `error` names file and line.
std::string unreadable_registry_message(const std::string& error);

// What RegQueryInfoKeyA tells of a key: lengths in characters without the terminator,
// data in bytes.
struct KeyInfo {
    DWORD subkeys = 0;
    DWORD longest_subkey_name = 0;
    DWORD values = 0;
    DWORD longest_value_name = 0;
    DWORD longest_value_data = 0;
};

class RegistryService {
public:
    // The registry of the current prefix, read on first use and again after the prefix
    // changed. A registry file that cannot be read stops the process with a message; a
    // program reads it through `prepare` before any window opens, so that it never stops
    // from inside a window procedure.
    static RegistryService& instance();

    // Reads the registry of the current prefix unless it is read already; on failure
    // `error` names the file and line, the files stay as they are and the next call tries
    // again.
    static bool prepare(std::string& error);

    // Drops what was read, so that the next call reads the files again as a new process
    // would (tests).
    static void forget();

    RegistryService(std::filesystem::path system_file, std::filesystem::path user_file, bool admin);

    // Reads both files; on failure `error` names the file and line.
    bool load(std::string& error);

    LONG create_key(HKEY parent, const char* sub_key, REGSAM access, HKEY* result,
                    DWORD* disposition);
    LONG open_key(HKEY parent, const char* sub_key, REGSAM access, HKEY* result);
    LONG set_value(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size);
    LONG query_value(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size);
    LONG delete_value(HKEY key, const char* name);
    // Deletes a key without subkeys, with its values; handles still open on it then
    // answer ERROR_KEY_DELETED.
    LONG delete_key(HKEY parent, const char* sub_key);
    LONG query_info(HKEY key, KeyInfo& info);
    LONG close_key(HKEY key);

private:
    struct OpenKey {
        Hive* hive;
        RegistryKey* key;    // null once the key was deleted
        REGSAM access;
        std::size_t depth;   // levels below the hive's root
    };

    // The open key behind a handle: ERROR_INVALID_HANDLE for none, ERROR_KEY_DELETED for a
    // key deleted since it was opened.
    const OpenKey* resolve(HKEY handle, LONG& status);
    // The open key `parent` with the names of the path below it; null with `status` set
    // when either is bad.
    const OpenKey* resolve_path(HKEY parent, const char* sub_key, std::vector<std::string_view>& parts,
                                LONG& status);
    bool access_allowed(const Hive& hive, REGSAM access) const;
    HKEY hand_out(Hive& hive, RegistryKey& key, REGSAM access, std::size_t depth);
    static RegistryKey* parent_of(Hive& hive, RegistryKey& key);
    LONG saved(Hive& hive);

    std::mutex mutex_;
    Hive system_;
    Hive user_;
    bool admin_;
    OpenKey machine_root_{};
    OpenKey user_root_{};
    std::map<ULONG_PTR, OpenKey> handles_;
    ULONG_PTR next_handle_ = 0x1000;
};

}  // namespace winsim::registry
