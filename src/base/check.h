// How the programs fail, where nothing more particular is laid down, and the
// check that stops one. One rule for each kind of failure:
//  - A broken invariant (a programmer's error, or a GPU resource the device
//    would not make: a buffer, a texture, a sampler, a fence) stops the
//    program through PIXORA_CHECK: the failed condition quoted, the source
//    file named, then abort. Unlike assert() it stays on in every build type.
//  - A start-up error (a file missing or refused, a shader program the device
//    refuses, a platform or GPU that does not come up, a folder or helper
//    program a tool's outputs need) is thrown as a std::runtime_error whose
//    text says what failed and why. Each program's main catches it, once, and
//    turns it into one message and status 1; a tool's main adds where its
//    data comes from, unless the error already says what to do
//    (ExplainedError, explained_error.h). What main finds wrong itself it
//    reports the same way, without a throw.
// pixora's own start-up keeps three outcomes of its own, and only there:
//  - A platform step (SDL video, the window, SDL audio) that fails logs one
//    line with SDL's reason, and the start-up returns false
//    (Gfx::init_platform, platform_start.cpp); main ends on it at once.
//  - A GPU device, basic pipeline or depth texture that cannot be made ends
//    the program where it fails: "Failed to create <what>: <SDL's reason>"
//    logged, SDL shut down, status 1 (Gfx::init_gpu and create_depth_texture,
//    through fatal_creation_failure in gfx.h). The depth texture remade for a
//    new swapchain size ends every program that way.
//  - A file read_file cannot open is thrown as "Failed to open file! " and the
//    path, with no more said, and main reports it as above.
// The tools bring the same platform and GPU up through start_gfx
// (platform_start.h), which throws instead of logging or ending.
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
