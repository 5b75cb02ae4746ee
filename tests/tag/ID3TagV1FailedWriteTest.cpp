// Writes that fail after the file was opened: no OnUpdate, and the file keeps
// exactly its old bytes, whether an append failed or an overwrite stopped
// part-way. The write is made to fail for real through the file-size limit
// (RLIMIT_FSIZE) of a child process, which works for root too. The trailer's
// position is the offset of a positioned write: a limit at or before that
// offset refuses the position itself and nothing is written; a limit inside
// the trailer lets part of it in before the write fails.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "ChildProcess.h"
#include "SampleTags.h"

using fixture::Body;
using fixture::ModeOf;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::Trailer;
using fixture::WriteFile;
using sample::NewTrailer;
using sample::UpdateWithNewTag;

namespace {

// How the child that ran UpdateFile ended.
enum ChildExit : int { NoEvent = 10, Event = 11, NoLimit = 13 };

// Runs UpdateFile in a child process whose files may not grow past Limit
// bytes. SIGXFSZ is ignored there, so a write past the limit fails with EFBIG
// instead of ending the child. Gives the child's exit code.
int UpdateUnderSizeLimit(const std::string& Path, rlim_t Limit)
{
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{Limit, Limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return int(NoLimit);
        bool fired = false;
        UpdateWithNewTag(Path, fired);
        return int(fired ? Event : NoEvent);
    });
}

TEST(ID3TagV1FailedWrite, WriteStoppedByTheFileSizeLimitFiresNoEventAndLeavesNoPartialTrailer)
{
    enum class After { Unchanged, Written };
    struct Case {
        const char* Name;
        bool Tagged;       // the file ends with a tag, so the trailer is written over it
        long LimitFromEnd; // the size limit, relative to the file's length
        mode_t Mode;
        int Exit;
        After Result;
    };
    const std::vector<Case> cases = {
        {"append, limit 1 byte past the end", false, 1, 0644, NoEvent, After::Unchanged},
        {"append, limit 127 bytes past the end", false, 127, 0644, NoEvent, After::Unchanged},
        {"append, limit at the end", false, 0, 0644, NoEvent, After::Unchanged},
        {"append to a read-only file, limit 64 bytes past the end", false, 64, 0444, NoEvent, After::Unchanged},
        {"overwrite, limit at the trailer's start", true, -128, 0644, NoEvent, After::Unchanged},
        {"overwrite of a read-only file, limit at the trailer's start", true, -128, 0444, NoEvent, After::Unchanged},
        {"overwrite, limit inside the trailer", true, -64, 0644, NoEvent, After::Unchanged},
        {"overwrite, limit 4 bytes into the trailer", true, -124, 0644, NoEvent, After::Unchanged},
        {"overwrite, limit 1 byte before the end", true, -1, 0644, NoEvent, After::Unchanged},
        {"overwrite of a read-only file, limit inside the trailer", true, -100, 0444, NoEvent, After::Unchanged},
        {"overwrite, limit before the trailer", true, -200, 0644, NoEvent, After::Unchanged},
        // The same child with room for the trailer: the limit alone stops it.
        {"append, room for the whole trailer", false, 128, 0644, Event, After::Written},
        {"overwrite, limit at the end", true, 0, 0444, Event, After::Written},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / "song.mp3";
        std::filesystem::remove(path);
        const std::string before = Body(1000) + (c.Tagged ? Trailer{}.Bytes() : "");
        WriteFile(path, before);
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);

        EXPECT_EQ(UpdateUnderSizeLimit(path, static_cast<rlim_t>(static_cast<long>(before.size()) + c.LimitFromEnd)),
                  c.Exit);

        const std::string after = ReadFile(path);
        const std::size_t body = c.Tagged ? before.size() - 128 : before.size();
        switch (c.Result) {
        case After::Unchanged:
            EXPECT_EQ(after.size(), before.size());
            EXPECT_TRUE(after == before) << "the file changed";
            break;
        case After::Written:
            ASSERT_EQ(after.size(), body + 128);
            EXPECT_TRUE(after.compare(0, body, before, 0, body) == 0) << "bytes before the trailer changed";
            EXPECT_EQ(after.substr(body), NewTrailer());
            break;
        }
        EXPECT_EQ(ModeOf(path), c.Mode);
    }
}

} // namespace
