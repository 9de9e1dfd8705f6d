// Fatal checks for broken invariants and failed GPU resource creation.
// Unlike assert(), PIXORA_CHECK stays on in every build type: the program stops
// with the failed condition quoted and the source file named, then aborts.
#pragma once

#include <cstdio>
#include <cstdlib>

#define PIXORA_CHECK(cond)                                                                  \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", __FILE__, __LINE__, \
                         __func__, #cond);                                                  \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)
