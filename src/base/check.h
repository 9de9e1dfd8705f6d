// How the programs fail, where nothing more particular is laid down, and the
// check that stops one. One rule:
//  - A broken invariant (a programmer's error, or a GPU resource the device
//    would not make: a buffer, a texture, a sampler, a fence) stops the
//    program through PIXORA_CHECK: the failed condition quoted, the source
//    file named, then abort. Unlike assert() it stays on in every build type.
//  - A start-up or asset error (a file missing or refused, a shader program
//    the device refuses, a platform that does not come up) is thrown as a
//    std::runtime_error whose text says what and why, or returned as false
//    after one log line. Each program's main turns it into one message and
//    status 1, once.
// The GPU context's own start-up (the device, the basic pipeline, the depth
// texture) ends the program with "Failed to create ..." and status 1 where it
// fails (fatal_creation_failure, gfx.h).
#pragma once

#include <cstdio>
#include <cstdlib>

#define PIXORA_CHECK(cond)                                                                                    \
    do {                                                                                                      \
        if (!(cond)) {                                                                                        \
            std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", __FILE__, __LINE__, __func__, #cond); \
            std::abort();                                                                                     \
        }                                                                                                     \
    } while (0)
