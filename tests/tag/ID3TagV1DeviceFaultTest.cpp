// A device that fails under the file (shim/FailingDevice.cpp, loaded into a
// program of its own): a close that reports a write error, as NFS does, and
// a device that stops taking writes part-way, so that the rollback of a
// failed write fails too. Neither fires OnUpdate, the file keeps its audio
// bytes, and its mode comes back. And a kernel without appends per write,
// where the update appends all the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/Fixture.h"
#include "FailingDevice.h"
#include "SampleTags.h"

using fixture::Body;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;
using sample::NewTrailer;
using sample::OldTag;

namespace {

mode_t ModeOf(const std::string& Path)
{
    struct stat st {};
    EXPECT_EQ(::stat(Path.c_str(), &st), 0) << Path;
    return st.st_mode & 07777;
}

TEST(ID3TagV1DeviceFault, CloseThatFailsIsAFailedWrite)
{
    struct Case {
        const char* Name;
        bool Tagged;
        mode_t Mode;
        bool CloseFails;
        int Exit;
    };
    const std::vector<Case> cases = {
        {"over an old tag", true, 0644, true, UpdateNoEvent},
        {"appended", false, 0644, true, UpdateNoEvent},
        {"read-only file, over an old tag", true, 0444, true, UpdateNoEvent},
        {"read-only file, appended", false, 0400, true, UpdateNoEvent},
        // The same program on the same device, with closes that succeed.
        {"close succeeds, appended", false, 0444, false, UpdateEvent},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / "song.mp3";
        std::filesystem::remove(path);
        const std::string body = Body(700);
        WriteFile(path, body + (c.Tagged ? OldTag().Bytes() : ""));
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);

        EXPECT_EQ(UpdateOnFailingDevice(path, {.CloseFails = c.CloseFails}), c.Exit);
        // The writes themselves went through before the close failed.
        EXPECT_TRUE(ReadFile(path) == body + NewTrailer()) << "not the old body and the complete new trailer";
        EXPECT_EQ(ModeOf(path), c.Mode);
    }
}

TEST(ID3TagV1DeviceFault, RollbackThatFailsTooIsReportedAndTheAudioStays)
{
    // The device takes Budget bytes, then refuses every write and truncate:
    // the trailer's write falls short, and putting the old trailer back or
    // cutting the partial one off fails too.
    const std::string body = Body(700);
    const std::string oldTag = OldTag().Bytes();
    const std::string newTag = NewTrailer();
    struct Case {
        const char* Name;
        bool Tagged;
        mode_t Mode;
        long long Budget;
        int Exit;
        std::string After;
    };
    const std::vector<Case> cases = {
        {"over an old tag, 64 bytes taken", true, 0644, 64, UpdateNoEvent,
         body + newTag.substr(0, 64) + oldTag.substr(64)},
        {"read-only file, over an old tag, 1 byte taken", true, 0444, 1, UpdateNoEvent,
         body + newTag.substr(0, 1) + oldTag.substr(1)},
        {"appended, 64 bytes taken", false, 0644, 64, UpdateNoEvent, body + newTag.substr(0, 64)},
        {"read-only file, appended, 127 bytes taken", false, 0444, 127, UpdateNoEvent, body + newTag.substr(0, 127)},
        // Nothing written: nothing to roll back.
        {"over an old tag, nothing taken", true, 0644, 0, UpdateNoEvent, body + oldTag},
        {"appended, nothing taken", false, 0644, 0, UpdateNoEvent, body},
        // Room for the whole trailer: the budget alone stops it.
        {"appended, 128 bytes taken", false, 0444, 128, UpdateEvent, body + newTag},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / "song.mp3";
        std::filesystem::remove(path);
        WriteFile(path, body + (c.Tagged ? oldTag : ""));
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);

        EXPECT_EQ(UpdateOnFailingDevice(path, {.WriteBudget = c.Budget}), c.Exit);
        const std::string after = ReadFile(path);
        EXPECT_EQ(after.substr(0, body.size()), body) << "the audio bytes changed";
        EXPECT_TRUE(after == c.After) << "expected " << c.After.size() << " bytes, found " << after.size();
        EXPECT_EQ(ModeOf(path), c.Mode);
    }
}

TEST(ID3TagV1DeviceFault, KernelWithoutAppendsPerWriteStillAppendsAtTheEnd)
{
    // The descriptor is put in append mode for that one write instead; a
    // write that fails there is a failed write all the same.
    const std::string body = Body(700);
    struct Case {
        const char* Name;
        bool Tagged;
        mode_t Mode;
        long long Budget;
        int Exit;
        std::string After;
    };
    const std::vector<Case> cases = {
        {"appended", false, 0644, -1, UpdateEvent, body + NewTrailer()},
        {"read-only file, appended", false, 0444, -1, UpdateEvent, body + NewTrailer()},
        {"over an old tag", true, 0644, -1, UpdateEvent, body + NewTrailer()},
        {"appended, nothing taken", false, 0644, 0, UpdateNoEvent, body},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / "song.mp3";
        std::filesystem::remove(path);
        WriteFile(path, body + (c.Tagged ? OldTag().Bytes() : ""));
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);

        EXPECT_EQ(UpdateOnFailingDevice(path, {.WriteBudget = c.Budget, .OldKernel = true}), c.Exit);
        EXPECT_TRUE(ReadFile(path) == c.After) << "not what was expected";
        EXPECT_EQ(ModeOf(path), c.Mode);
    }
}

} // namespace
