// The file-system calls that differ between platforms, behind one meaning:
// POSIX (platform_files_posix.cpp) and Windows (platform_files_windows.cpp).
//
// Replacing a file whole or not at all: the bytes go to a temporary file of
// their own beside it (two writers saving the same file at once never share
// one), which is flushed to the disk and then renamed over the file, so a
// reader sees the old file or the new one, never a part of either, and a
// failure at any step leaves the old file as it was. Used for track files,
// the choreography text, the editor's own files, generated assets and the
// baked light. Paths are UTF-8, '/' between folders. Any thread.
#pragma once

#include <cstddef>

// 0, or -1 (the temporary file removed, any old file untouched) with errno
// saying why.
int replace_file(const char* path, const void* bytes, size_t size);
// 0 when path is a directory, there already or made now; -1, with errno set,
// when something else is there or it cannot be made.
int ensure_directory(const char* path);
// Makes every directory of the path before its last '/' (an absolute path's
// root aside); 0, or -1 with errno set when one cannot be made or something
// else stands in its place (platform_files.cpp, for both platforms).
int make_parent_dirs(const char* path);
// make_parent_dirs, then replace_file: 0, or -1 with errno saying why, any
// old file untouched.
int replace_file_making_folders(const char* path, const void* bytes, size_t size);
