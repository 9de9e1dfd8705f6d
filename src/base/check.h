// Fatal checks for broken invariants, failed GPU resource creation and assets
// the program cannot run without. Unlike assert(), they stay on in every build
// type: the program stops with the failed condition quoted (or a message) and
// the source file named, then aborts.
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

// Stops the program with a formatted message, for failures that a condition alone does not explain.
#define PIXORA_FATAL(...)                                                  \
    do {                                                                   \
        std::fprintf(stderr, "%s:%d: %s: ", __FILE__, __LINE__, __func__); \
        std::fprintf(stderr, __VA_ARGS__);                                 \
        std::fputc('\n', stderr);                                          \
        std::abort();                                                      \
    } while (0)
