// Faults made for real at the update's opens: another program's lock refuses
// the open, the file changes between the two opens, or the path comes to name
// another file. Either way no OnUpdate fires unless the whole trailer went in,
// the file keeps its bytes (or gets exactly the new trailer) and its mode
// comes back; no other file is touched. Writes that fail part-way are in
// ID3TagV1FailedWriteTest.cpp.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/system/FileStream.h"
#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "ChildProcess.h"
#include "SampleTags.h"
#include "TagEvents.h"
#include "TracedChild.h"

using fixture::Body;
using fixture::ModeOf;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;
using sample::NewTrailer;
using sample::OldTag;
using sample::SetNewTag;
using sample::UpdateWithNewTag;

namespace {

// Another program that holds the file open with an flock of its own: a child
// process that opens the file, takes the lock, and keeps both until the
// holder is destroyed.
class ForeignLock {
public:
    ForeignLock(const std::string& Path, int Operation)
    {
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        if (::pipe2(release, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        FPid = ::fork();
        if (FPid == 0) {
            ::close(ready[0]);
            ::close(release[1]); // so that the parent's close is the last one
            const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
            const char locked = fd >= 0 && ::flock(fd, Operation | LOCK_NB) == 0 ? 'L' : 'F';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &locked, 1);
            char c;
            n = ::read(release[0], &c, 1); // ends when the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        FRelease = release[1];
        char answer = 0;
        FLocked = FPid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'L';
        ::close(ready[0]);
    }
    ~ForeignLock() { Release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool Locked() const { return FLocked; }
    void Release()
    {
        if (FRelease >= 0)
            ::close(FRelease);
        FRelease = -1;
        if (FPid > 0)
            ::waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    int FRelease = -1;
    bool FLocked = false;
};

TEST(ID3TagV1Fault, OpenRefusedByAnotherProgramsLockRaisesAndLeavesTheFileAndModeAlone)
{
    struct Case {
        const char* Name;
        int Lock;
        bool Tagged;
        mode_t Mode;
    };
    const std::vector<Case> cases = {
        {"exclusive lock, file with a tag", LOCK_EX, true, 0644},
        {"exclusive lock, read-only file without a tag", LOCK_EX, false, 0444},
        {"shared lock of a reader, file without a tag", LOCK_SH, false, 0644},
        {"shared lock of a reader, read-only file with a tag", LOCK_SH, true, 0444},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir / "held.mp3";
        std::filesystem::remove(path);
        const std::string before = Body(700) + (c.Tagged ? OldTag().Bytes() : "");
        WriteFile(path, before);
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
        TID3TagV1 tag(nullptr);
        SetNewTag(tag);
        TagEvents events(tag);

        ForeignLock holder(path, c.Lock);
        ASSERT_TRUE(holder.Locked());
        try {
            tag.UpdateFile(path);
            ADD_FAILURE() << "no EFOpenError";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
        EXPECT_EQ(events.Updates, 0);
        EXPECT_TRUE(ReadFile(path) == before) << "the held file changed";
        EXPECT_EQ(ModeOf(path), c.Mode);

        // The lock alone stopped it: once it is gone the update goes through.
        holder.Release();
        tag.UpdateFile(path);
        EXPECT_EQ(events.Updates, 1);
        const std::size_t body = c.Tagged ? before.size() - 128 : before.size();
        EXPECT_EQ(ReadFile(path), before.substr(0, body) + NewTrailer());
        EXPECT_EQ(ModeOf(path), c.Mode);
    }
}

// How the child that ran UpdateFile ended.
enum TracedExit : int { NoEvent = 10, Event = 11, OpenError = 12 };

TEST(ID3TagV1Fault, FileChangedBetweenTheTwoOpensIsWrittenAsItIsAtTheWrite)
{
    // Another program, one that takes no lock, changes the file after the
    // update's first open has closed it and before the second open; the
    // second open sees the change. Whether the trailer is written over an old
    // one or appended is decided on the file as it is then.
    const std::string body = Body(700);
    const std::string oldTag = OldTag().Bytes();
    struct Case {
        const char* Name;
        std::string Before;
        std::function<void(const std::string&)> Change;
        int Exit;
        std::string After; // the file's bytes afterwards; "-" when it is gone
    };
    const std::vector<Case> cases = {
        {"50 bytes appended after the old tag", body + oldTag,
         [](const std::string& Path) { std::ofstream(Path, std::ios::binary | std::ios::app) << std::string(50, 'z'); },
         Event, body + oldTag + std::string(50, 'z') + NewTrailer()},
        {"file with a tag cut to 100 bytes", body + oldTag,
         [](const std::string& Path) { std::filesystem::resize_file(Path, 100); }, Event,
         body.substr(0, 100) + NewTrailer()},
        {"a tag appended to a file without one", body,
         [&oldTag](const std::string& Path) { std::ofstream(Path, std::ios::binary | std::ios::app) << oldTag; }, Event,
         body + NewTrailer()},
        {"the tag removed from a file", body + oldTag,
         [&body](const std::string& Path) { std::filesystem::resize_file(Path, body.size()); }, Event,
         body + NewTrailer()},
        {"file deleted", body + oldTag, [](const std::string& Path) { std::filesystem::remove(Path); }, OpenError, "-"},
        {"file replaced by a folder", body,
         [](const std::string& Path) {
             std::filesystem::remove(Path);
             std::filesystem::create_directory(Path);
         },
         OpenError, "-"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        for (mode_t mode : {0644, 0444}) {
            SCOPED_TRACE(testing::Message() << c.Name << ", mode " << std::oct << mode);
            const std::string path = dir / "song.mp3";
            std::filesystem::remove_all(path);
            WriteFile(path, c.Before);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);

            bool changed = false;
            const int exit = RunInTracedChild(
                path.c_str(), 2,
                [&] {
                    bool fired = false;
                    try {
                        UpdateWithNewTag(path, fired);
                    } catch (const EFOpenError&) {
                        return int(fired ? Event : OpenError);
                    }
                    return int(fired ? Event : NoEvent);
                },
                [&] { c.Change(path); }, changed);
            if (exit == TraceUnavailable)
                GTEST_SKIP() << "this system does not let a process trace its child";
            EXPECT_TRUE(changed) << "the second open was never reached";
            EXPECT_EQ(exit, c.Exit);
            if (c.After == "-") {
                EXPECT_FALSE(std::filesystem::is_regular_file(path));
                continue;
            }
            EXPECT_TRUE(ReadFile(path) == c.After) << "the file does not hold what it held plus the new trailer";
            EXPECT_EQ(ModeOf(path), mode);
        }
    }
}

TEST(ID3TagV1Fault, PathThatNamesAnotherFileAtTheWriteOpenIsAnOpenErrorAndTouchesNeitherFile)
{
    // The update's first open finds the song; before its second open the
    // path is made to name another file. The write-open must reach the file
    // the first open found: anything else is a file error, nothing is
    // written anywhere, and the song's mode is put back on the song, not on
    // whatever the path names by then.
    enum class TPath { Symlink, HardLink };
    struct Case {
        const char* Name;
        TPath Path;   // the song's path: a symlink to song.mp3, or a second name of it
        mode_t Song;  // the song's mode
        mode_t Other; // the mode of the file put in its place
    };
    const std::vector<Case> cases = {
        {"symlink of a read-only song swapped to a writable file", TPath::Symlink, 0444, 0644},
        {"symlink of a read-only song swapped to another read-only file", TPath::Symlink, 0444, 0444},
        {"symlink of a writable song swapped to another file", TPath::Symlink, 0644, 0644},
        {"another file renamed over a read-only song", TPath::HardLink, 0444, 0444},
        {"another file renamed over a writable song", TPath::HardLink, 0644, 0600},
    };
    const std::string songBytes = Body(700) + OldTag().Bytes();
    const std::string otherBytes = std::string(300, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string song = dir / "song.mp3", other = dir / "other.mp3", path = dir / "listed.mp3",
                          swap = dir / "swap";
        WriteFile(song, songBytes);
        WriteFile(other, otherBytes);
        ASSERT_EQ(::chmod(song.c_str(), c.Song), 0);
        ASSERT_EQ(::chmod(other.c_str(), c.Other), 0);
        if (c.Path == TPath::Symlink) {
            ASSERT_EQ(::symlink(song.c_str(), path.c_str()), 0);
            ASSERT_EQ(::symlink(other.c_str(), swap.c_str()), 0);
        } else {
            ASSERT_EQ(::link(song.c_str(), path.c_str()), 0);
            ASSERT_EQ(::link(other.c_str(), swap.c_str()), 0);
        }

        bool changed = false;
        const int exit = RunInTracedChild(
            path.c_str(), 2,
            [&] {
                bool fired = false;
                try {
                    UpdateWithNewTag(path, fired);
                } catch (const EFOpenError& e) {
                    return int(std::string(e.what()) == "Cannot open file " + path ? OpenError : NoEvent);
                }
                return int(fired ? Event : NoEvent);
            },
            // One rename: the path names the other file at once.
            [&] { std::filesystem::rename(swap, path); }, changed);
        if (exit == TraceUnavailable)
            GTEST_SKIP() << "this system does not let a process trace its child";
        EXPECT_TRUE(changed) << "the second open was never reached";
        EXPECT_EQ(exit, OpenError);
        EXPECT_TRUE(ReadFile(song) == songBytes) << "the song changed";
        EXPECT_EQ(ModeOf(song), c.Song);
        EXPECT_TRUE(ReadFile(other) == otherBytes) << "the file put in its place was written";
        EXPECT_EQ(ModeOf(other), c.Other);
    }
}

} // namespace
