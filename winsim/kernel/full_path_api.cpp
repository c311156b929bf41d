// GetFullPathNameA: a path made absolute and plain, by text alone.
#include <cstring>
#include <string>

#include "kernel/api_path.h"
#include "win/kernel.h"

DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string full = winsim::kernel::full_path_name(lpFileName);
    if (full.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // Too small: the size needed, terminator included, and the buffer left as it was.
    if (!lpBuffer || nBufferLength < full.size() + 1) return DWORD(full.size() + 1);
    std::memcpy(lpBuffer, full.c_str(), full.size() + 1);
    if (lpFilePart) *lpFilePart = full.back() == '\\' ? nullptr : lpBuffer + full.rfind('\\') + 1;
    return DWORD(full.size());
}
