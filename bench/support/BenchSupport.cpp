#include "support/BenchSupport.h"

#include <cstddef>
#include <iterator>

TBenchArgs InitializeBenchmarks(int argc, char** argv, int Repetitions, double MinTime)
{
    std::vector<std::string> defaults = {
        "--benchmark_enable_random_interleaving=true",
        "--benchmark_repetitions=" + std::to_string(Repetitions),
        "--benchmark_display_aggregates_only=true",
    };
    if (MinTime > 0)
        defaults.push_back("--benchmark_min_time=" + std::to_string(MinTime));
    TBenchArgs args;
    args.Values.assign(argv, argv + argc);
    for (std::size_t i = 0; i < defaults.size(); ++i)
        args.Values.insert(args.Values.begin() + 1 + static_cast<std::ptrdiff_t>(i), defaults[i].data());
    args.Count = static_cast<int>(args.Values.size());
    // The library takes the flags it knows out of the list, our defaults
    // among them, so nothing left points into them.
    benchmark::Initialize(&args.Count, args.Values.data());
    args.Values.resize(static_cast<std::size_t>(args.Count));
    args.Values.push_back(nullptr);
    args.Valid = !benchmark::ReportUnrecognizedArguments(args.Count, args.Values.data());
    return args;
}
