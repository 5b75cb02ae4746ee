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
using fixture::ModeOf;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;
using sample::NewTrailer;
using sample::OldTag;

namespace {

// One song in a temporary folder, written afresh for each case.
class ID3TagV1DeviceFault : public ::testing::Test {
protected:
    // Makes the song hold Bytes with Mode, whatever an earlier case left.
    void PutSong(const std::string& Bytes, mode_t Mode)
    {
        std::filesystem::remove(Song);
        WriteFile(Song, Bytes);
        ASSERT_EQ(::chmod(Song.c_str(), Mode), 0);
    }

    TempDir Dir;
    const std::string Song = Dir / "song.mp3";
};

// A device that takes Budget bytes (-1: any number), and what the file holds
// after the update.
struct TBudgetCase {
    const char* Name;
    bool Tagged;
    mode_t Mode;
    long long Budget;
    int Exit;
    std::string After;
};

TEST_F(ID3TagV1DeviceFault, CloseThatFailsIsAFailedWrite)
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string body = Body(700);
        ASSERT_NO_FATAL_FAILURE(PutSong(body + (c.Tagged ? OldTag().Bytes() : ""), c.Mode));

        EXPECT_EQ(UpdateOnFailingDevice(Song, {.CloseFails = c.CloseFails}), c.Exit);
        // The writes themselves went through before the close failed.
        EXPECT_TRUE(ReadFile(Song) == body + NewTrailer()) << "not the old body and the complete new trailer";
        EXPECT_EQ(ModeOf(Song), c.Mode);
    }
}

TEST_F(ID3TagV1DeviceFault, RollbackThatFailsTooIsReportedAndTheAudioStays)
{
    // The device takes Budget bytes, then refuses every write and truncate:
    // the trailer's write falls short, and putting the old trailer back or
    // cutting the partial one off fails too.
    const std::string body = Body(700);
    const std::string oldTag = OldTag().Bytes();
    const std::string newTag = NewTrailer();
    const std::vector<TBudgetCase> cases = {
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
    for (const TBudgetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(PutSong(body + (c.Tagged ? oldTag : ""), c.Mode));

        EXPECT_EQ(UpdateOnFailingDevice(Song, {.WriteBudget = c.Budget}), c.Exit);
        const std::string after = ReadFile(Song);
        EXPECT_EQ(after.substr(0, body.size()), body) << "the audio bytes changed";
        EXPECT_TRUE(after == c.After) << "expected " << c.After.size() << " bytes, found " << after.size();
        EXPECT_EQ(ModeOf(Song), c.Mode);
    }
}

TEST_F(ID3TagV1DeviceFault, KernelWithoutAppendsPerWriteStillAppendsAtTheEnd)
{
    // The descriptor is put in append mode for that one write instead; a
    // write that fails there is a failed write all the same.
    const std::string body = Body(700);
    const std::vector<TBudgetCase> cases = {
        {"appended", false, 0644, -1, UpdateEvent, body + NewTrailer()},
        {"read-only file, appended", false, 0444, -1, UpdateEvent, body + NewTrailer()},
        {"over an old tag", true, 0644, -1, UpdateEvent, body + NewTrailer()},
        {"appended, nothing taken", false, 0644, 0, UpdateNoEvent, body},
    };
    for (const TBudgetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(PutSong(body + (c.Tagged ? OldTag().Bytes() : ""), c.Mode));

        EXPECT_EQ(UpdateOnFailingDevice(Song, {.WriteBudget = c.Budget, .OldKernel = true}), c.Exit);
        EXPECT_TRUE(ReadFile(Song) == c.After) << "not what was expected";
        EXPECT_EQ(ModeOf(Song), c.Mode);
    }
}

} // namespace
