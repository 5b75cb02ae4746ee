#pragma once

#include <ctime>

// The CPU time a clock has counted, in seconds: CLOCK_THREAD_CPUTIME_ID for
// the calling thread alone, CLOCK_PROCESS_CPUTIME_ID for all the program's
// threads.
inline double CpuSeconds(clockid_t Clock)
{
    timespec now{};
    ::clock_gettime(Clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
