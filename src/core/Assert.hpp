// VELMORA_ASSERT: a check of an invariant that builds configured with
// VELMORA_ASSERTS make (Debug and the sanitizer build by default) and the
// others leave out (it may cost as much as the operation it guards). A failed
// check is a bug of ours, not of the input: it aborts with the place.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(VELMORA_ASSERTS) && VELMORA_ASSERTS
#define VELMORA_ASSERT(condition)                                                                                      \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
#else
#define VELMORA_ASSERT(condition)                                                                                      \
    do {                                                                                                               \
    } while (false && (condition))
#endif
