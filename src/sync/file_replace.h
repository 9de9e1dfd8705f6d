// Replacing a file whole or not at all. The bytes go to a temporary file of
// their own beside it (two writers saving the same file at once never share
// one), which is synced to the disk and then renamed over the file, so a
// reader sees the old file or the new one, never a part of either, and a
// failure at any step leaves the old file as it was. Used for track files,
// the choreography text and generated assets. Any thread.
#pragma once

#include <cstddef>

// 0, or -1 (the temporary file removed, any old file untouched).
int replace_file(const char* path, const void* bytes, size_t size);
