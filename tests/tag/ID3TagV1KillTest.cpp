// An update killed at any moment leaves every file whole: the file it was
// writing when the kill came holds either its old bytes or its old body and
// the complete new trailer, like every file before it (new) and after it
// (old). The update runs in a program of its own (tag_kill_target) that is
// killed with SIGKILL, so nothing of it runs after the kill. A read-only file
// is writable only for the few calls up to the write-open: an update killed
// at its write leaves it read-only.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "SampleTags.h"
#include "TracedChild.h"

using fixture::Body;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::Trailer;
using fixture::WriteFile;

namespace {

constexpr int FileCount = 10000;
constexpr int Rounds = 5;

// What tag_kill_target writes into every file, built independently.
std::string NewTrailer()
{
    Trailer t;
    t.Title = "Written before the kill";
    t.Artist = "Larkspur";
    t.Album = "Kill test";
    t.Year = "2024";
    t.Comment = "every byte or none";
    t.Track = 9;
    t.Genre = 17;
    return t.Bytes();
}

std::string FileName(int Index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%05d.mp3", Index);
    return name;
}

// One file as it was before the run, and its bytes before the old trailer.
struct TOldFile {
    std::string Bytes;
    std::size_t Body;
};

// Bodies of 0 to 700 bytes; every other file ends in a tag of its own.
std::vector<TOldFile> WriteFiles(const TempDir& Dir, std::mt19937& Random)
{
    std::uniform_int_distribution<std::size_t> length(0, 700);
    std::vector<TOldFile> files;
    files.reserve(FileCount);
    for (int i = 0; i < FileCount; ++i) {
        TOldFile f;
        f.Body = length(Random);
        f.Bytes = Body(f.Body);
        if (i % 2 == 1) {
            Trailer old;
            old.Title = "Old " + std::to_string(i);
            old.Album = "Kill test";
            old.Year = "1999";
            old.Genre = static_cast<std::uint8_t>(i % 148);
            f.Bytes += old.Bytes();
        }
        WriteFile(Dir / FileName(i), f.Bytes);
        files.push_back(std::move(f));
    }
    return files;
}

// Starts tag_kill_target over the folder, waits until it has updated
// ReadyAfter files, waits Delay more and kills it. Gives false when the
// program ended or failed before it was ready.
bool RunAndKill(const TempDir& Dir, int ReadyAfter, std::chrono::microseconds Delay, std::string& Problem)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        Problem = "no pipe";
        return false;
    }
    std::string program = LARKSPUR_KILL_TARGET, folder = Dir.Path(), count = std::to_string(FileCount),
                after = std::to_string(ReadyAfter);
    char* argv[] = {program.data(), folder.data(), count.data(), after.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The readiness pipe becomes descriptor 3, open across the exec.
        if (::dup2(ready[1], 3) < 0)
            ::_exit(126);
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        Problem = "no fork";
        return false;
    }
    char byte = 0;
    ssize_t n;
    do
        n = ::read(ready[0], &byte, 1);
    while (n < 0 && errno == EINTR);
    ::close(ready[0]);
    if (n == 1) {
        std::this_thread::sleep_for(Delay);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (n != 1) {
        Problem = "tag_kill_target ended before it was ready, status " + std::to_string(status);
        return false;
    }
    return true;
}

TEST(ID3TagV1Kill, UpdateKilledAtRandomMomentsLeavesEveryFileOldOrCompletelyNew)
{
    const std::string newTrailer = NewTrailer();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> readyAfter(1, FileCount * 3 / 4);
    std::uniform_int_distribution<int> delay(0, 3000);
    bool killedMidRun = false;

    for (int round = 0; round < Rounds; ++round) {
        TempDir dir;
        const std::vector<TOldFile> files = WriteFiles(dir, random);
        const int ready = readyAfter(random);
        const auto wait = std::chrono::microseconds(delay(random));
        SCOPED_TRACE(testing::Message() << "round " << round << ": killed " << wait.count() << " us after " << ready
                                        << " files");
        std::string problem;
        ASSERT_TRUE(RunAndKill(dir, ready, wait, problem)) << problem;

        // Files are updated in order: the new ones come first, then the old.
        int changed = 0;
        int wrong = 0;
        for (int i = 0; i < FileCount; ++i) {
            const TOldFile& old = files[static_cast<std::size_t>(i)];
            const std::string now = ReadFile(dir / FileName(i));
            const bool isNew = now.size() == old.Body + 128 && now.compare(0, old.Body, old.Bytes, 0, old.Body) == 0 &&
                now.compare(old.Body, 128, newTrailer) == 0;
            const bool isOld = now == old.Bytes;
            if (isNew && changed == i)
                ++changed;
            else if (!isOld && ++wrong <= 5)
                ADD_FAILURE() << FileName(i) << " is neither its old bytes nor its old body and the new trailer"
                              << (isNew ? " (new after an old file)" : "") << ", " << now.size() << " bytes, was "
                              << old.Bytes.size();
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GE(changed, ready) << "files the program had reported as updated are not";
        // How far each round got, in the test's XML report.
        RecordProperty("round" + std::to_string(round),
                       std::to_string(ready) + " reported, " + std::to_string(changed) + " written");
        if (changed < FileCount)
            killedMidRun = true;
    }
    EXPECT_TRUE(killedMidRun) << "every round finished before the kill";
}

TEST(ID3TagV1Kill, KilledAtItsWriteAReadOnlyFileIsReadOnlyAgain)
{
    // The mode goes back as soon as the write-open has succeeded (write
    // permission is checked at the open), not when the file is closed: a
    // kill at the write itself finds it back already.
    struct Case {
        bool Tagged;
        mode_t Mode;
    };
    const std::vector<Case> cases = {{true, 0444}, {false, 0444}, {true, 0400}, {false, 0555}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.Mode << (c.Tagged ? " with a tag" : " without a tag"));
        const std::string path = dir / "song.mp3";
        std::filesystem::remove(path);
        const std::string before = Body(500) + (c.Tagged ? sample::OldTag().Bytes() : "");
        WriteFile(path, before);
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
        const std::string real = std::filesystem::canonical(path);

        bool atWrite = false;
        const int exit = RunTraced(
            [&] {
                TID3TagV1 tag(nullptr);
                sample::SetNewTag(tag);
                tag.UpdateFile(path);
                return 0;
            },
            [&](const TSyscallStop& Stop) {
                if (!Stop.Entry || !Stop.WritesTo(real))
                    return TTraceStep::Next;
                atWrite = true;
                return TTraceStep::Kill;
            });
        if (exit == TraceUnavailable)
            GTEST_SKIP() << "this system does not let a process trace its child";
        ASSERT_TRUE(atWrite) << "the update never wrote, exit " << exit;
        EXPECT_EQ(exit, KilledAtStop);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.Mode) << "the killed update left the file's mode changed";
        EXPECT_TRUE(ReadFile(path) == before) << "the file changed before its write";
    }
}

} // namespace
