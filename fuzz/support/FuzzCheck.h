#pragma once

#include <cstdio>
#include <cstdlib>

// A property that must hold for every input. A failure aborts, which
// libFuzzer reports as a crash and saves the input as a reproducer.
[[noreturn]] inline void FuzzCheckFailed(const char* Condition, const char* File, int Line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", File, Line, Condition);
    std::abort();
}

#define FUZZ_CHECK(Condition) ((Condition) ? void() : FuzzCheckFailed(#Condition, __FILE__, __LINE__))
