#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant is reported the way a sanitizer reports a fault: a line
// on stderr and an abort, which libFuzzer and the replay both count as a
// failing input.
inline void fuzzCheck(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
