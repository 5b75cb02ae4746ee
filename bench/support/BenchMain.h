#pragma once

#include <memory>

// The one entry of every benchmark program. A program says what it needs in
// its BenchProgram and registers its benchmarks in RegisterBenchmarks; the
// shared main starts Google Benchmark with the program's defaults, makes the
// application object the program asks for, registers and runs the
// benchmarks, and turns an exception from the set-up into one line
// "<name>: <message>" and exit status 1.

enum class TBenchApplication {
    None,   // no Qt at all
    Qt,     // a plain QApplication on the offscreen platform
    Window, // the program's own application object on the offscreen
            // platform, titled and known to assistive technology as the
            // program has it
};

struct TBenchProgram {
    const char* Name;
    int Repetitions;
    double MinTime; // seconds per repetition; 0 keeps the library's own
    TBenchApplication Application;
};

// Defined by each program.
extern const TBenchProgram BenchProgram;

// Defined by each program: makes what its benchmarks use and registers them.
// What it returns is kept until the benchmarks have run.
std::shared_ptr<void> RegisterBenchmarks();
