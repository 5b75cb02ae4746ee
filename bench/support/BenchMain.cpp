/*
 * Runs one benchmark program from its arguments to its exit status. The application object is made
 * before the benchmarks are registered, since their set-up may build windows, and it is destroyed
 * after what they used.
 */
#include "support/BenchMain.h"

#include "support/BenchFiles.h"
#include "support/BenchSupport.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Application.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// The application object a program asked for, alive while its benchmarks run.
class TBenchApplicationObject {
public:
    TBenchApplicationObject(TBenchApplication Kind, TBenchArgs& Args)
    {
        if (Kind == TBenchApplication::None)
            return;
        // Comes before either application is made, because Qt reads the platform variable as it
        // starts.
        FOffscreen.emplace();
        if (Kind == TBenchApplication::Qt) {
            FQt.emplace(Args.Count, Args.Values.data());
            return;
        }
        FWindow.emplace(Args.Count, Args.Values.data());
        FWindow->SetTitle("MPEG 1 Layer 3 Larkspur");
        FAccessibility.emplace();
    }

private:
    std::optional<TOffscreenPlatform> FOffscreen;
    std::optional<QApplication> FQt;
    std::optional<TApplication> FWindow;
    std::optional<TAccessibilityRegistration> FAccessibility;
};

} // namespace

int main(int argc, char** argv)
{
    // QApplication keeps references to the count and values, so Args is declared first to outlive
    // it.
    TBenchArgs Args = InitializeBenchmarks(argc, argv, BenchProgram.Repetitions, BenchProgram.MinTime);
    if (!Args.Valid)
        return 1;
    const TBenchApplicationObject Application(BenchProgram.Application, Args);
    int Status = 0;
    try {
        // Held inside the try block, so that it is released while the application still exists,
        // even after an exception.
        const std::shared_ptr<void> Used = RegisterBenchmarks();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", BenchProgram.Name, e.what());
        Status = 1;
    }
    benchmark::Shutdown();
    return Status;
}
