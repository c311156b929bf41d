// The registry functions of win/registry.h: arguments checked the Windows way, then handed
// to the registry of the simulated machine.
#include "registry/registry_service.h"
#include "win/registry.h"

using winsim::registry::RegistryService;

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR, DWORD dwOptions,
                               REGSAM samDesired, const LPSECURITY_ATTRIBUTES, PHKEY phkResult,
                               LPDWORD lpdwDisposition) {
    // Only persistent keys exist here: volatile, backup and link options are refused.
    if (Reserved != 0 || dwOptions != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
    return RegistryService::instance().create_key(hKey, lpSubKey, samDesired, phkResult,
                                                  lpdwDisposition);
}

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                             PHKEY phkResult) {
    if (ulOptions != 0) return ERROR_INVALID_PARAMETER;
    return RegistryService::instance().open_key(hKey, lpSubKey, samDesired, phkResult);
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                              const BYTE* lpData, DWORD cbData) {
    if (Reserved != 0) return ERROR_INVALID_PARAMETER;
    return RegistryService::instance().set_value(hKey, lpValueName, dwType, lpData, cbData);
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                LPBYTE lpData, LPDWORD lpcbData) {
    if (lpReserved) return ERROR_INVALID_PARAMETER;
    return RegistryService::instance().query_value(hKey, lpValueName, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    return RegistryService::instance().delete_value(hKey, lpValueName);
}

LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    return RegistryService::instance().delete_key(hKey, lpSubKey);
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                                LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                PFILETIME lpftLastWriteTime) {
    if (lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    if (lpcbSecurityDescriptor || lpftLastWriteTime) return ERROR_CALL_NOT_IMPLEMENTED;
    winsim::registry::KeyInfo info;
    if (LSTATUS status = RegistryService::instance().query_info(hKey, info); status != ERROR_SUCCESS)
        return status;
    // Keys here have no class: an empty text.
    if (lpClass) {
        if (*lpcchClass == 0) return ERROR_MORE_DATA;
        lpClass[0] = '\0';
    }
    if (lpcchClass) *lpcchClass = 0;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcSubKeys) *lpcSubKeys = info.subkeys;
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.longest_subkey_name;
    if (lpcValues) *lpcValues = info.values;
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.longest_value_name;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = info.longest_value_data;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) { return RegistryService::instance().close_key(hKey); }
