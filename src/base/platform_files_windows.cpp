#include "base/platform_files.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// errno for the last Windows error, so a caller's message says why as on POSIX.
int fail_with_last_error()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_WRITE_PROTECT:
        errno = EROFS;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        errno = EEXIST;
        break;
    default:
        errno = EIO;
        break;
    }
    return -1;
}

// The UTF-8 path as Windows' wide-character calls take it; empty when it is not UTF-8.
std::wstring wide(const char* path)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out.data(), length);
    out.pop_back();
    return out;
}

// A name of its own beside the file: the process and a counter, so no two writers share one.
std::wstring temporary_beside(const std::wstring& path)
{
    static std::atomic<unsigned> counter{0};
    wchar_t suffix[40];
    std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%lu.%u.tmp", GetCurrentProcessId(), counter++);
    return path + suffix;
}

bool write_all(HANDLE file, const void* bytes, size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        if (!WriteFile(file, at, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        at += written;
        size -= written;
    }
    return true;
}

// Renames over the target. Another rename onto it, or a scanner or reader
// holding it for a moment, refuses the rename for that moment: tried again
// for up to a second.
bool replace_with(const std::wstring& temporary, const std::wstring& target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) {
            return false;
        }
        Sleep(10);
    }
    return false;
}

} // namespace

int replace_file(const char* path, const void* bytes, size_t size)
{
    const std::wstring target = wide(path);
    if (target.empty()) {
        errno = EINVAL;
        return -1;
    }
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporary_beside(target);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return fail_with_last_error();
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return fail_with_last_error();
    }
    // Flushed before the rename, and the rename written through, so the name
    // never points at bytes that have not reached the disk.
    bool ok = write_all(file, bytes, size) && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    ok = ok && replace_with(temporary, target);
    if (!ok) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        SetLastError(error);
        return fail_with_last_error();
    }
    return 0;
}

int ensure_directory(const char* path)
{
    const std::wstring directory = wide(path);
    if (directory.empty()) {
        errno = EINVAL;
        return -1;
    }
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            return 0;
        }
        errno = ENOTDIR;
        return -1;
    }
    return CreateDirectoryW(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS
        ? 0
        : fail_with_last_error();
}
