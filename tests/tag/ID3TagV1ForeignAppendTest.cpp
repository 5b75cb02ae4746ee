// Another program that takes no lock (a download still growing the file)
// appends to the file while the update writes it. The update's trailer goes
// after those bytes, never over them, and a failed append is rolled back over
// its own bytes only: bytes another program appended are never cut away,
// also when that leaves the rollback undone (then no OnUpdate fires). The
// update runs in a traced child, so that the other program's append comes at
// the exact moment: just before the update's write, or just after it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "SampleTags.h"
#include "TracedChild.h"

using fixture::Body;
using fixture::ModeOf;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;
using sample::NewTrailer;
using sample::OldTag;
using sample::UpdateWithNewTag;

namespace {

enum TracedExit : int { NoEvent = 10, Event = 11, NoLimit = 13 };

// What the other program appends.
const std::string Foreign(50, 'z');

enum class TWhen { BeforeTheWrite, AfterTheWrite };

// Runs UpdateFile on Path in a traced child whose files may not grow past
// Limit bytes (none: no limit), and appends Foreign to the file from this
// process at the entry or at the return of the child's first write to it.
// Gives the child's exit code; Appended tells whether the append was made.
int UpdateWithForeignAppend(const std::string& Path, TWhen When, std::optional<rlim_t> Limit, bool& Appended)
{
    const std::string real = std::filesystem::canonical(Path);
    Appended = false;
    return RunTraced(
        [&] {
            if (Limit) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{*Limit, *Limit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return int(NoLimit);
            }
            bool fired = false;
            UpdateWithNewTag(Path, fired);
            return int(fired ? Event : NoEvent);
        },
        [&](const TSyscallStop& Stop) {
            if (!Stop.WritesTo(real) || Stop.Entry != (When == TWhen::BeforeTheWrite))
                return TTraceStep::Next;
            std::ofstream(Path, std::ios::binary | std::ios::app) << Foreign;
            Appended = true;
            return TTraceStep::Release;
        });
}

TEST(ID3TagV1ForeignAppend, TrailerGoesAfterBytesAppendedBeforeTheWrite)
{
    const std::string body = Body(700);
    struct Case {
        const char* Name;
        std::string Before;
        mode_t Mode;
        std::string After;
    };
    const std::vector<Case> cases = {
        {"file without a tag", body, 0644, body + Foreign + NewTrailer()},
        {"read-only file without a tag", body, 0444, body + Foreign + NewTrailer()},
        // Over the old tag, where it was read: the appended bytes stay after it.
        {"file with a tag", body + OldTag().Bytes(), 0644, body + NewTrailer() + Foreign},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / "song.mp3";
        std::filesystem::remove(path);
        WriteFile(path, c.Before);
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);

        bool appended = false;
        const int exit = UpdateWithForeignAppend(path, TWhen::BeforeTheWrite, std::nullopt, appended);
        if (exit == TraceUnavailable)
            GTEST_SKIP() << "this system does not let a process trace its child";
        ASSERT_TRUE(appended) << "the update never wrote, exit " << exit;
        EXPECT_EQ(exit, Event);
        const std::string after = ReadFile(path);
        EXPECT_TRUE(after == c.After) << "the other program's bytes were written over or lost, " << after.size()
                                      << " bytes";
        EXPECT_EQ(ModeOf(path), c.Mode);
    }
}

TEST(ID3TagV1ForeignAppend, FailedAppendIsRolledBackOverItsOwnBytesOnly)
{
    // The file-size limit stops the append 64 bytes into the trailer.
    const std::string body = Body(700);
    const std::string partial = NewTrailer().substr(0, 64);
    struct Case {
        const char* Name;
        TWhen When;
        mode_t Mode;
        std::string After;
    };
    const std::vector<Case> cases = {
        // The partial trailer is cut off; the bytes before it stay.
        {"bytes appended before the write", TWhen::BeforeTheWrite, 0644, body + Foreign},
        {"bytes appended before the write, read-only file", TWhen::BeforeTheWrite, 0444, body + Foreign},
        // Cutting the partial trailer would cut the other program's bytes
        // after it: they stay, and so does the partial trailer.
        {"bytes appended after the write", TWhen::AfterTheWrite, 0644, body + partial + Foreign},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / "song.mp3";
        std::filesystem::remove(path);
        WriteFile(path, body);
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
        // The limit lies 64 bytes past where the append starts.
        const std::size_t start = body.size() + (c.When == TWhen::BeforeTheWrite ? Foreign.size() : 0);

        bool appended = false;
        const int exit = UpdateWithForeignAppend(path, c.When, static_cast<rlim_t>(start + 64), appended);
        if (exit == TraceUnavailable)
            GTEST_SKIP() << "this system does not let a process trace its child";
        ASSERT_NE(exit, int(NoLimit));
        ASSERT_TRUE(appended) << "the update never wrote, exit " << exit;
        EXPECT_EQ(exit, NoEvent);
        const std::string after = ReadFile(path);
        EXPECT_EQ(after.substr(0, body.size()), body) << "the file lost its own bytes";
        EXPECT_TRUE(after == c.After) << "expected " << c.After.size() << " bytes, found " << after.size();
        EXPECT_EQ(ModeOf(path), c.Mode);
    }
}

} // namespace
