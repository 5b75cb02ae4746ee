#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The command line after Google Benchmark took its flags: what is left for
// the program (argv[0] and anything else), kept alive for as long as the
// program uses it (QApplication keeps a reference to the count).
struct TBenchArgs {
    int Count = 0;
    std::vector<char*> Values;
    bool Valid = false; // false: a flag was not recognised (already reported)
};

// Starts Google Benchmark with these defaults in front of the command line's
// own flags, which come later and win: all benchmarks' repetitions
// interleaved in random order, and only their statistics shown. A MinTime of
// 0 keeps the library's own.
TBenchArgs InitializeBenchmarks(int argc, char** argv, int Repetitions, double MinTime = 0);
