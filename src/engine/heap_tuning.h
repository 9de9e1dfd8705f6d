// Keeps freed heap memory in the process instead of handing it back to the
// system. Mesa's CPU Vulkan driver allocates and frees large buffers for every
// draw; with the C library's defaults each of them is a fresh mapping whose
// pages fault in again every frame, which costs more than the drawing itself
// (measured: 25 against 188 frames a second). Call once, first thing in main.
#pragma once

void keep_freed_heap_memory();
