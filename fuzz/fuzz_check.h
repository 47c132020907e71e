#pragma once

#include <cstdio>
#include <cstdlib>

// A promise of the code under test that did not hold: say which and stop,
// so that libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition, what)                                                         \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "fuzz check failed: %s\n  (%s) at %s:%d\n", what,          \
                         #condition, __FILE__, __LINE__);                                   \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)
