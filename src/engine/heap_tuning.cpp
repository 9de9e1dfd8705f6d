#include "engine/heap_tuning.h"

// Any C library header names the library: without one, __GLIBC__ is not yet
// defined and the test below would drop the tuning silently.
#include <cstdlib>

// glibc's allocator gives freed blocks back to the system eagerly; the others
// are left to their own ways.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keep_freed_heap_memory()
{
#if defined(__GLIBC__)
    // Blocks up to 256 MiB come from the heap, and up to 512 MiB of free heap stays mapped.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}
