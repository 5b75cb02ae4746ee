// An update killed at any system call, then undone: every file is byte for
// byte and mode for mode as before the run, whether the kill came before its
// journal record, between the record and the write, in the write, or while a
// read-only file was writable. The update runs in a traced child that is
// killed with SIGKILL at one stop after another.
#include "core/TakeBack.h"

#include "JournaledRuns.h"
#include "tag/TracedChild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using journaled::StatesOf;
using journaled::TFileState;

TEST(JournalKill, AnUpdateKilledAtAnySystemCallIsTakenBackExactly)
{
    // How many stops a whole run makes.
    int stops = 0;
    {
        fixture::TempDir dir;
        const std::vector<std::string> paths = journaled::MakeFiles(dir);
        const std::string journal = dir / "journal";
        const int exit = RunTraced([&] { return journaled::Update(journal, paths).empty() ? 0 : 1; },
                                   [&](const TSyscallStop&) {
                                       ++stops;
                                       return TTraceStep::Next;
                                   });
        if (exit == TraceUnavailable)
            GTEST_SKIP() << "this system does not let a process trace its child";
        ASSERT_EQ(exit, 0);
    }
    int changedByTheKilledRun = 0;
    for (int kill = 1; kill <= stops; ++kill) {
        SCOPED_TRACE(testing::Message() << "killed at stop " << kill << " of " << stops);
        fixture::TempDir dir;
        const std::vector<std::string> paths = journaled::MakeFiles(dir);
        const std::vector<TFileState> before = StatesOf(paths);
        const std::string journal = dir / "journal";
        int seen = 0;
        RunTraced([&] { return journaled::Update(journal, paths).empty() ? 0 : 1; },
                  [&](const TSyscallStop&) { return ++seen == kill ? TTraceStep::Kill : TTraceStep::Next; });
        if (StatesOf(paths) != before)
            ++changedByTheKilledRun;
        if (auto folder = TJournalFolder::OpenAt(journal, false)) {
            const TTakeBackResult result = TakeBack(*folder, TTakeBackWay::Undo);
            EXPECT_TRUE(result.Changed.empty() && result.Failed.empty()) << TakeBackSummary(result, TTakeBackWay::Undo);
        }
        const std::vector<TFileState> after = StatesOf(paths);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_TRUE(after[i].Bytes == before[i].Bytes) << paths[i] << ": bytes differ after the undo";
            EXPECT_EQ(after[i].Mode, before[i].Mode) << paths[i];
        }
        if (HasFailure())
            break;
    }
    // The kills came in the middle of the run, not only before or after it.
    EXPECT_GT(changedByTheKilledRun, 10);
    RecordProperty("stops", stops);
}

} // namespace
