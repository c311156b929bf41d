#include "platform/host_file.h"

#include <algorithm>

#include "platform/windows_text.h"

namespace platform {

namespace {

// Windows counts file times in 100-nanosecond steps from 1601.
FileStamp stamp_of(const BY_HANDLE_FILE_INFORMATION& info) {
    const std::uint64_t ticks = (std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return FileStamp{(std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                     static_cast<std::int64_t>(ticks / 10000000), static_cast<long>(ticks % 10000000 * 100),
                     info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<FileStamp> stamp_of_handle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return stamp_of(info);
}

// What an opened file that is not on a disk is.
std::string kind_of(HANDLE file) {
    switch (GetFileType(file)) {
    case FILE_TYPE_CHAR: return "a character device";
    case FILE_TYPE_PIPE: return "a named pipe";
    default: return "no regular file";
    }
}

// The name's own attributes (a link is not followed): whether it is a link to what it leads to.
std::string kind_at(const std::wstring& path, const std::string& kind) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    return (link ? "a symbolic link to " : "") + kind;
}

// The name opened again, for no more than its information, whoever else has it open.
HANDLE open_for_information(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

HostFile::HostFile(const std::string& path) : path_(path) {
    const std::wstring name = wide_text(path);
    // A folder is told by the attributes of what the name leads to, before anything is opened.
    const HANDLE probe = open_for_information(name);
    if (probe != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool folder = GetFileInformationByHandle(probe, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        CloseHandle(probe);
        if (folder) {
            refusal_ = kind_at(name, "a folder");
            return;
        }
    }
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::optional<FileStamp> stamp = GetFileType(file) == FILE_TYPE_DISK ? stamp_of_handle(file) : std::nullopt;
    if (!stamp) {
        if (GetFileType(file) != FILE_TYPE_DISK) refusal_ = kind_at(name, kind_of(file));
        CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    open_ = true;
    stamp_ = *stamp;
}

HostFile::~HostFile() {
    if (open_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool HostFile::changed() const {
    const std::optional<FileStamp> now = stamp_of_handle(reinterpret_cast<HANDLE>(handle_));
    if (!now || *now != stamp_) return true;
    const HANDLE named = open_for_information(wide_text(path_));
    if (named == INVALID_HANDLE_VALUE) return true;
    const std::optional<FileStamp> of_name = stamp_of_handle(named);
    CloseHandle(named);
    return !of_name || *of_name != stamp_;
}

std::optional<std::size_t> HostFile::read(std::span<std::uint8_t> room) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(room.size(), 1u << 30));
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), room.data(), want, &got, nullptr)) return std::nullopt;
    return got;
}

std::FILE* open_stdio(const std::string& path, const char* mode) {
    return _wfopen(wide_text(path).c_str(), wide_text(mode).c_str());
}

}  // namespace platform
