#pragma once

#include <benchmark/benchmark.h>

#include <map>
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

// The console report that also keeps, for each benchmark, the median time per
// iteration in seconds (the time of its single run when there are no
// repetitions). A benchmark with arguments is named "Name/args".
class TMedianReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& Reports) override;

    // The kept time of a benchmark, 0 when it did not run.
    double Seconds(const std::string& Name) const;

protected:
    // The time kept for a run: its CPU time, unless a program says otherwise.
    virtual double RunTime(const Run& R) const { return R.GetAdjustedCPUTime(); }

private:
    std::map<std::string, double> FSeconds;
    std::map<std::string, bool> FMedian;
};
