#pragma once
// Programmer errors fail loudly in every build type: a broken invariant in a deterministic world
// must never run on silently and corrupt a replica or a saved profile.

#include <cstdio>
#include <cstdlib>

#define SYS_ASSERT(cond, msg)                                                                     \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, \
                         msg);                                                                   \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)
