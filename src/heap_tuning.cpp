#include "heap_tuning.h"

#include <malloc.h>

void keep_freed_heap_memory()
{
    // Blocks up to 256 MiB come from the heap, and up to 512 MiB of free heap stays mapped.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}
