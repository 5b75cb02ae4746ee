// Writing the trailer into a file: over an old tag or appended, any name, the
// file's mode put back, and files that cannot be opened.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/system/FileStream.h"
#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "ChildProcess.h"
#include "SampleTags.h"
#include "TagEvents.h"

using namespace std::string_literals;
using fixture::Body;
using fixture::ModeOf;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::Trailer;
using fixture::WriteFile;
using sample::OldTag;

namespace {

// Every test gets its own fixture object, and so a new folder, a tag filled by SetUp and counters
// at zero. Tests that loop over cases share these three, so they call Events.Reset() at the start
// of each round.
class ID3TagV1Update : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tag.SetTitle("New title");
        Tag.SetArtist("New artist");
        Tag.SetAlbum("New album");
        Tag.SetYear(2024);
        Tag.SetTrack(3);
        Tag.SetComment("New comment");
        Tag.SetGenre(18);
    }

    // The trailer the component must write, built independently.
    static std::string Expected()
    {
        // These values repeat the ones in SetUp and must change together with them.
        Trailer t;
        t.Title = "New title";
        t.Artist = "New artist";
        t.Album = "New album";
        t.Year = "2024";
        t.Comment = "New comment";
        t.Track = 3;
        t.Genre = 18;
        return t.Bytes();
    }

    // Expects the file to hold Before with its trailer replaced, or Before
    // followed by the new trailer.
    static void ExpectWritten(const std::string& Path, const std::string& Before, bool Replaced)
    {
        const std::string after = ReadFile(Path);
        // Sizes are unsigned, so Replaced needs a Before of at least 128 bytes. With 1000 bytes
        // and a tag, Before is 1128 long, 1000 are kept and the file stays at 1128; 1000 bytes
        // without a tag grow to 1128.
        const std::size_t kept = Replaced ? Before.size() - 128 : Before.size();
        // A fatal check, because substr(kept) below throws when the file is shorter than kept.
        ASSERT_EQ(after.size(), kept + 128);
        EXPECT_TRUE(after.compare(0, kept, Before, 0, kept) == 0) << "bytes before the trailer changed";
        EXPECT_EQ(after.substr(kept), Expected());
    }

    TempDir Dir;
    TID3TagV1 Tag{nullptr};
    // Must stand after Tag: its constructor sets handlers on Tag, which has to exist by then.
    TagEvents Events{Tag};
};

TEST_F(ID3TagV1Update, ReplacesATrailerThatBeginsWithTagAndAppendsOtherwise)
{
    const std::string old = OldTag().Bytes();
    Trailer lower = OldTag();
    lower.Header = "tag";
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Replaced;
    };
    // The three bytes 128 before the end decide alone: "TAG" there means replace, whatever follows
    // it. With one byte after the tag, the file of 229 bytes is looked at from 101, where "AG"
    // stands, so the trailer is appended. Files under 128 bytes have no such place and are
    // appended to as well.
    const std::vector<Case> cases = {
        {"tag after 1000 bytes", Body(1000) + old, true},
        {"file that is only a tag", old, true},
        {"TAG 128 bytes before the end, rest not a tag", Body(500) + "TAG" + Body(125), true},
        {"no tag", Body(1000), false},
        {"lower-case tag header", Body(1000) + lower.Bytes(), false},
        {"tag followed by one more byte", Body(100) + old + "x", false},
        {"empty file", "", false},
        {"3 bytes TAG", "TAG", false},
        {"127 bytes beginning with TAG", old.substr(0, 127), false},
        {"tag one byte short of the start", old.substr(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Events.Reset();
        const std::string path = Dir / "song.mp3";
        WriteFile(path, c.Bytes);
        Tag.UpdateFile(path);
        ExpectWritten(path, c.Bytes, c.Replaced);
        EXPECT_EQ(Events.Updates, 1);
    }
}

TEST_F(ID3TagV1Update, SecondUpdateReplacesTheFirst)
{
    const std::string path = Dir / "song.mp3";
    const std::string before = Body(300);
    WriteFile(path, before);
    Tag.UpdateFile(path);
    Tag.UpdateFile(path);
    // Compared with the file before the first update: 300 bytes must have become 428. A second
    // trailer appended behind the first would give 556.
    ExpectWritten(path, before, false);
    EXPECT_EQ(Events.Updates, 2);
}

TEST_F(ID3TagV1Update, AnyExistingFileIsWrittenWhateverItsExtension)
{
    // The name with a blank at its end must be used as it stands, since ExpectWritten reads back
    // the very same path.
    for (const std::string name : {"song.wav", "song.mp3.bak", "song.mp3 ", "song", "SONG.MP3"}) {
        SCOPED_TRACE(name);
        Events.Reset();
        const std::string path = Dir / name;
        WriteFile(path, Body(300));
        Tag.UpdateFile(path);
        ExpectWritten(path, Body(300), false);
        EXPECT_EQ(Events.Updates, 1);
    }
}

TEST_F(ID3TagV1Update, NamesThatAreNotFilesAreLeftAloneWithoutEvent)
{
    std::filesystem::create_directory(Dir / "x.mp3");
    std::filesystem::create_symlink(Dir / "nowhere.mp3", Dir / "dangling.mp3");
    // A plain open of a FIFO waits for its other end, so an update that tried one would hang this
    // test instead of failing it.
    ASSERT_EQ(::mkfifo((Dir / "pipe.mp3").c_str(), 0644), 0);
    for (const std::string name : {"missing.mp3", "x.mp3", "dangling.mp3", "pipe.mp3", "nofolder/song.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(Tag.UpdateFile(Dir / name));
        EXPECT_EQ(Events.Updates, 0);
    }
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "x.mp3"));
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "x.mp3"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "missing.mp3"));
    // Opening the dangling link with permission to create would make its target, so the target is
    // checked and not just the link.
    EXPECT_FALSE(std::filesystem::exists(Dir / "nowhere.mp3"));
    EXPECT_TRUE(std::filesystem::is_fifo(Dir / "pipe.mp3"));
}

TEST_F(ID3TagV1Update, ModeIsPutBackExactly)
{
    // The first four modes lack the owner's write bit, so an ordinary user can write those files
    // only after a change of mode; the others are writable from the start.
    for (mode_t mode : {0444, 0400, 0440, 0555, 0640, 0600, 0644, 0604, 0666, 0755}) {
        for (bool tagged : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::oct << mode << (tagged ? " with tag" : " without tag"));
            Events.Reset();
            const std::string path = Dir / "song.mp3";
            const std::string before = Body(200) + (tagged ? OldTag().Bytes() : "");
            // The file of the last round may be read-only, and an ordinary user could not write it
            // again. Removing it takes write permission on the folder only.
            std::filesystem::remove(path);
            WriteFile(path, before);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);

            Tag.UpdateFile(path);
            ExpectWritten(path, before, tagged);
            EXPECT_EQ(Events.Updates, 1);
            EXPECT_EQ(ModeOf(path), mode);
        }
    }
}

TEST_F(ID3TagV1Update, ReadOnlyFileIsWrittenByItsOwnerWithoutPrivileges)
{
    // Root writes a read-only file anyway, so the component's own work of
    // making the file writable shows only for an ordinary user. As root, the
    // update runs in a child that has become the unprivileged owner of the
    // folder and the file.
    enum : int { NoEvent = 10, Event = 11, NoUser = 12 };
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    const std::string path = Dir / "song.mp3";
    const std::string before = Body(200);
    WriteFile(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Without privileges only a file's owner may change its mode, so the child must own the file
    // to make it writable and to put 0444 back. Ownership is handed over here, while this process
    // is still root.
    if (root) {
        ASSERT_EQ(::chown(Dir.Path().c_str(), user, group), 0);
        ASSERT_EQ(::chown(path.c_str(), user, group), 0);
    }

    const int exit = RunInChild([&] {
        // The groups go first and the user last: once the user is no longer root, the calls that
        // change groups would be refused. Setting the real, effective and saved IDs together
        // leaves no way back to root.
        if (root &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
             ::setresuid(user, user, user) != 0))
            return int(NoUser);
        Tag.UpdateFile(path);
        // The child counts in its own copy of Events, and the parent's stays at 0, so the outcome
        // travels as the exit code.
        return int(Events.Updates == 1 ? Event : NoEvent);
    });
    if (exit == NoUser)
        GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(exit, Event);
    ExpectWritten(path, before, false);
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST_F(ID3TagV1Update, OnUpdateFiresOnceWithTheComponentAsSenderAfterTheFileIsWrittenAndClosed)
{
    const std::string path = Dir / "song.mp3";
    WriteFile(path, Body(100));
    std::string seen;
    bool openedAlone = false;
    // This takes the place of the handler that TagEvents set, so it has to record the sender and
    // the count itself.
    Tag.OnUpdate = [&](TComponent* Sender) {
        Events.Senders.push_back(Sender);
        ++Events.Updates;
        // Read inside the event: the new trailer must already be in the file when the handler
        // runs.
        seen = fixture::LastTrailer(path);
        // Opening with DenyAll fails while another locking opener has the file, so success shows
        // that the component has let go of it. The exception is caught here so that it does not
        // run on into UpdateFile.
        try {
            TFileStream alone(path, TFileAccess::Read, TFileShare::DenyAll);
            openedAlone = true;
        } catch (const EFOpenError&) {
        }
    };
    Tag.UpdateFile(path);
    EXPECT_EQ(Events.Updates, 1);
    ASSERT_EQ(Events.Senders.size(), 1u);
    EXPECT_EQ(Events.Senders[0], static_cast<TComponent*>(&Tag));
    EXPECT_EQ(seen, Expected());
    EXPECT_TRUE(openedAlone);
}

TEST_F(ID3TagV1Update, UpdatingDoesNotChangeTheComponent)
{
    TID3TagV1 fresh(nullptr);
    const std::string path = Dir / "song.mp3";
    WriteFile(path, Body(100));
    fresh.UpdateFile(path);
    EXPECT_TRUE(fresh.IsEmpty()); // the written "TAG" is not read back

    Trailer t = OldTag();
    t.Comment = "123456789012345678901234567890";
    // Loading replaces the values from SetUp, so the checks below expect "Old title" and 1990, not
    // "New title" and 2024.
    Tag.LoadFromFile(fixture::WriteMp3(Dir / "old.mp3", 10, t));
    Tag.UpdateFile(path);
    EXPECT_FALSE(Tag.IsEmpty());
    EXPECT_EQ(Tag.Title(), "Old title");
    EXPECT_EQ(Tag.Year(), 1990);
    EXPECT_EQ(Tag.Comment(), t.Comment);
    EXPECT_EQ(Tag.Track(), 0);
    EXPECT_EQ(Tag.Genre(), 5);
    // The file already ended in the trailer of the empty component, and this one has replaced it.
    EXPECT_EQ(fixture::LastTrailer(path), t.Bytes());
}

TEST_F(ID3TagV1Update, FileHeldOpenByAnotherLockingOpenerRaisesAndIsNotTouched)
{
    // The path as passed, not a normalised one, names the file in the error.
    const std::string path = Dir.Path() + "/./held.mp3";
    // Each kind of lock is tried on a writable and on a read-only file, because the second also
    // needs its mode changed for the update.
    for (TFileShare share : {TFileShare::DenyWrite, TFileShare::DenyRead, TFileShare::DenyAll}) {
        for (mode_t mode : {0644, 0444}) {
            SCOPED_TRACE(testing::Message() << "share " << static_cast<int>(share) << ", mode " << std::oct << mode);
            Events.Reset();
            std::filesystem::remove(path);
            const std::string before = Body(200);
            WriteFile(path, before);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            {
                // The inner block sets how long the lock lasts: holder closes the file at its end,
                // before the second update.
                TFileStream holder(path, TFileAccess::Read, share);
                try {
                    Tag.UpdateFile(path);
                    ADD_FAILURE() << "no EFOpenError";
                } catch (const EFOpenError& e) {
                    EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
                }
                EXPECT_EQ(ReadFile(path), before);
                EXPECT_EQ(Events.Updates, 0);
                // Also after a failed update, a file of mode 0444 must not be left writable.
                EXPECT_EQ(ModeOf(path), mode);
            }
            // Once the other opener is gone the same update goes through.
            Tag.UpdateFile(path);
            ExpectWritten(path, before, false);
            EXPECT_EQ(ModeOf(path), mode);
        }
    }
}

TEST_F(ID3TagV1Update, OpenerWithoutLockIsNotSeen)
{
    const std::string path = Dir / "song.mp3";
    WriteFile(path, Body(200));
    // Stays open until the test ends, so the update has to succeed beside it.
    TFileStream holder(path, TFileAccess::Read, TFileShare::DenyNone);
    Tag.UpdateFile(path);
    ExpectWritten(path, Body(200), false);
    EXPECT_EQ(Events.Updates, 1);
}

// A copy of a program, started: Linux refuses to open a running program for
// writing (ETXTBSY), to root as well, while it can still be read. So the
// component's first open (reading) succeeds and its second (writing) fails.
class RunningCopy {
public:
    // A step that fails here leaves Running() false instead of throwing, so that the caller can
    // skip its test.
    RunningCopy(const std::string& Program, const std::string& Path, mode_t Mode)
    {
        std::error_code ec;
        if (!std::filesystem::copy_file(Program, Path, ec) || ::chmod(Path.c_str(), Mode) != 0)
            return;
        int fds[2];
        // O_CLOEXEC makes a successful exec close the child's writing end. The parent then reads 0
        // bytes; after a failed exec it reads the error number instead.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(fds[0]);
            // The arguments are strings because execv takes pointers to writable characters. "600"
            // keeps the program asleep for 600 seconds, far longer than the test needs.
            std::string arg0 = Path, arg1 = "600";
            char* argv[] = {arg0.data(), arg1.data(), nullptr};
            ::execv(Path.c_str(), argv);
            // Saved at once, since the calls that follow may change errno.
            const int error = errno;
            [[maybe_unused]] auto n = ::write(fds[1], &error, sizeof error);
            ::_exit(127);
        }
        ::close(fds[1]);
        // The pipe closes without a word once the exec has taken place.
        int error = 0;
        // The parent has closed its own writing end above; with that still open, this read would
        // never see the end of the pipe.
        ssize_t n;
        do
            n = ::read(fds[0], &error, sizeof error);
        while (n < 0 && errno == EINTR);
        // FPid is checked too, because after a failed fork nobody holds the writing end and the
        // read gives 0 as well.
        FRunning = FPid > 0 && n == 0;
        ::close(fds[0]);
    }
    ~RunningCopy()
    {
        // The check matters: kill with -1 would signal every process this one may signal. waitpid
        // then collects the child so that no zombie remains.
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    // Two copies would both kill FPid, and after the first has collected the child that number may
    // belong to another process.
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool Running() const { return FRunning; }

private:
    pid_t FPid = -1;
    bool FRunning = false;
};

TEST_F(ID3TagV1Update, FileThatCannotBeOpenedForWritingRaisesAndGetsItsModeBack)
{
    const std::string program = "/bin/sleep";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << program << " is needed to hold a file busy";
    const std::string path = Dir / "busy.mp3";
    // A local object, so the program is killed before the fixture removes its folder. Mode 0555
    // lets it run but has no write bit, so the update also has a mode to put back.
    RunningCopy busy(program, path, 0555);
    if (!busy.Running())
        GTEST_SKIP() << "cannot run a program from " << Dir.Path();
    // Root is not stopped by the mode, so if this succeeds the kernel does not refuse busy files
    // and the update would have no reason to fail.
    const int probe = ::open(path.c_str(), O_WRONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "this kernel lets a running program be opened for writing";
    }
    const std::string before = ReadFile(path);

    try {
        Tag.UpdateFile(path);
        ADD_FAILURE() << "no EFOpenError";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
    EXPECT_EQ(Events.Updates, 0);
    EXPECT_EQ(ModeOf(path), 0555u);
    EXPECT_EQ(ReadFile(path), before);
}

} // namespace
