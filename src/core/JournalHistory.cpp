#include "core/JournalHistory.h"

#include <algorithm>
#include <ctime>

namespace {

// A run's header is the first record of its file; the undo and redo
// records come last. These many bytes at each end hold them.
constexpr std::size_t HeadBytes = 64;
constexpr std::size_t TailBytes = 4096;

} // namespace

std::vector<TRunState> RunStates(const TJournalFolder& Folder)
{
    std::vector<TRunState> states;
    for (const TRunFileName& run : Folder.Runs()) {
        try {
            // A run of many files is read at its two ends only.
            std::string head, tail;
            Folder.ReadRunEnds(run.Name, HeadBytes, TailBytes, head, tail);
            TRunState state = ParseRunState(run.Name, run.Stamp, head, tail);
            // Without a header at its start, the file is either a run not
            // written yet, which is nothing, or damage, which an undo reports.
            if (!state.Header && ParseRun(run.Name, Folder.ReadRun(run.Name).View()).Empty)
                continue;
            states.push_back(std::move(state));
        } catch (const EJournalError& error) {
            // Never read, never acted on; an undo that comes to it says why.
            TRunState state;
            state.Name = run.Name;
            state.Stamp = run.Stamp;
            state.Problem = error.what();
            states.push_back(std::move(state));
        }
    }
    return states;
}

std::optional<TRunState> NextToTakeBack(const std::vector<TRunState>& Runs, TTakeBackWay Way)
{
    if (Way == TTakeBackWay::Undo) {
        // Iterators, not a reversed view: clang 14, which builds the fuzzers,
        // cannot compile the standard library's ranges.
        for (auto Run = Runs.rbegin(); Run != Runs.rend(); ++Run) // NOLINT(modernize-loop-convert)
            if (!Run->Undone)
                return *Run;
        return std::nullopt;
    }
    std::uint64_t newest = 0;
    for (const TRunState& run : Runs)
        newest = std::max(newest, run.Stamp);
    const TRunState* last = nullptr;
    for (const TRunState& run : Runs)
        if (run.Undone && run.StateStamp > newest && (!last || run.StateStamp > last->StateStamp))
            last = &run;
    return last ? std::optional<TRunState>(*last) : std::nullopt;
}

std::string StampText(std::uint64_t Stamp)
{
    const std::time_t seconds = static_cast<std::time_t>(Stamp / 1000000000ULL);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::vector<std::string> HistoryLines(const TJournalFolder& Folder)
{
    std::vector<std::string> lines;
    for (const TRunFileName& name : Folder.Runs()) {
        std::string line = StampText(name.Stamp) + "  ";
        try {
            const TJournalRun run = ParseRun(name.Name, Folder.ReadRun(name.Name).View());
            if (run.Empty)
                continue; // a run not written yet
            std::size_t files = 0;
            for (const TJournaledFile& file : run.Files)
                files += file.ModeOnly ? 0 : 1;
            line = StampText(run.Stamp ? run.Stamp : name.Stamp) + "  " + std::to_string(files) +
                (files == 1 ? " file" : " files");
            if (run.Damaged)
                line += "  damaged";
            else if (run.Undone)
                line += "  undone";
        } catch (const EJournalError& error) {
            line += error.what();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
