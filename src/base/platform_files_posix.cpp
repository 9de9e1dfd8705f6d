#include "base/platform_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

int replace_file(const char* path, const void* bytes, size_t size)
{
    static const char suffix[] = ".XXXXXX";
    char temporary[PATH_MAX];
    const size_t length = std::strlen(path);
    if (length + sizeof suffix > sizeof temporary) {
        return -1;
    }
    std::memcpy(temporary, path, length);
    std::memcpy(temporary + length, suffix, sizeof suffix);

    const int descriptor = mkstemp(temporary);
    if (descriptor < 0) {
        return -1;
    }
    // mkstemp makes the file private; the new file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    FILE* stream = fchmod(descriptor, 0666 & ~mask) == 0 ? fdopen(descriptor, "wb") : nullptr;
    if (!stream) {
        const int error = errno;
        close(descriptor);
        std::remove(temporary);
        errno = error;
        return -1;
    }
    // Flushed and synced before the rename, so the name never points at bytes
    // that have not reached the disk.
    bool ok = (size == 0 || std::fwrite(bytes, 1, size, stream) == size) && std::fflush(stream) == 0 &&
        fsync(fileno(stream)) == 0;
    ok = std::fclose(stream) == 0 && ok;
    ok = ok && std::rename(temporary, path) == 0;
    if (!ok) {
        // errno says why, for the caller's message; the clean-up must not change it.
        const int error = errno;
        std::remove(temporary);
        errno = error;
        return -1;
    }
    return 0;
}

int ensure_directory(const char* path)
{
    struct stat info;
    if (stat(path, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return 0;
        }
        errno = ENOTDIR;
        return -1;
    }
    return mkdir(path, 0777) == 0 || errno == EEXIST ? 0 : -1;
}
