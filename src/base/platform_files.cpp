/*
 * Builds a path's parent folders from the outermost inwards, each through the platform's
 * ensure_directory, before the file itself is written.
 */
#include "base/platform_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

int make_parent_dirs(const char* path)
{
    const size_t length = std::strlen(path);
    char* folder = static_cast<char*>(std::malloc(length + 1));
    if (!folder) {
        errno = ENOMEM;
        return -1;
    }
    std::memcpy(folder, path, length + 1);
    int result = 0;
    // An absolute path's leading '/' is the root, not a directory to create.
    char* const first = folder[0] == '/' ? folder + 1 : folder;
    // Cutting the copy at each slash turns "a/b/c.txt" into "a", then "a/b"; a path without a
    // slash makes nothing.
    for (char* slash = std::strchr(first, '/'); slash && result == 0; slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        result = ensure_directory(folder);
        *slash = '/';
    }
    std::free(folder);
    return result;
}

int replace_file_making_folders(const char* path, const void* bytes, size_t size)
{
    // Folders made here stay even when the write then fails.
    return make_parent_dirs(path) == 0 ? replace_file(path, bytes, size) : -1;
}
