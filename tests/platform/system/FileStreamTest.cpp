/*
 * Checks TFileStream on real files in a temporary folder: share modes, opening, reading and
 * writing, and changes of size and mode. The fixture writes the ten bytes "0123456789" before each
 * test, and the sizes, offsets and contents expected below are counted from them. The constructor
 * throws if it cannot open a regular file, while OpenExisting returns an empty optional for a name
 * that leads to none and throws for a locked file. Locks are tested by opening one file twice in
 * the same process, so how long each stream lives is part of the test.
 */
#include "platform/system/FileStream.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Counts this process's open handles through /proc, so it needs Linux. The iterator's own handle
// is included in every count; compare two counts and do not read one as a total.
std::size_t OpenHandleCount()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Expects Open() to throw EFOpenError whose text is exactly "Cannot open file " + Path.
template <class F>
void ExpectOpenError(F Open, const std::string& Path)
{
    try {
        // The callable has to create the stream itself, so that the constructor runs inside this
        // try. An exception of another type is not caught here and fails the test.
        Open();
        ADD_FAILURE() << "no EFOpenError for " << Path;
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + Path);
    }
}

class FileStreamTest : public ::testing::Test {
protected:
    // Has to stay declared before Path, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    fixture::TempDir Dir;
    // Passed with a "./" in it, to show that the error quotes the path as given.
    std::string Path = Dir.Path() + "/./song.mp3";

    void SetUp() override { fixture::WriteFile(Dir / "song.mp3", "0123456789"); }
};

// ---- share modes -----------------------------------------------------------

struct ShareCase {
    // Used for a stream opened for reading; Second is used for one opened for reading and writing
    // while the first is still open.
    TFileShare First;
    TFileShare Second;
    bool SecondOpens;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from FileStreamTest.
class ShareModeTest : public FileStreamTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareModeTest, TwoOpensInOneProcessSeeEachOther)
{
    const ShareCase& c = GetParam();
    TFileStream first(Path, TFileAccess::Read, c.First);
    // The second stream closes when the lambda returns, while the first one stays open until the
    // end of the test.
    const auto openSecond = [&] { TFileStream second(Path, TFileAccess::ReadWrite, c.Second); };
    if (c.SecondOpens)
        EXPECT_NO_THROW(openSecond());
    else
        ExpectOpenError(openSecond, Path);
}

// In these rows DenyWrite acts as a shared lock, and DenyRead and DenyAll as exclusive ones. Two
// opens get along if both ask for DenyWrite or if one asks for DenyNone. The access plays no part:
// in the first row the second stream may write although the first denies writing, because the
// share modes are compared with each other and not with the access.
INSTANTIATE_TEST_SUITE_P(Pairs, ShareModeTest,
                         ::testing::Values(ShareCase{TFileShare::DenyWrite, TFileShare::DenyWrite, true},
                                           ShareCase{TFileShare::DenyAll, TFileShare::DenyWrite, false},
                                           ShareCase{TFileShare::DenyWrite, TFileShare::DenyAll, false},
                                           ShareCase{TFileShare::DenyAll, TFileShare::DenyAll, false},
                                           ShareCase{TFileShare::DenyAll, TFileShare::DenyRead, false},
                                           ShareCase{TFileShare::DenyRead, TFileShare::DenyWrite, false},
                                           ShareCase{TFileShare::DenyWrite, TFileShare::DenyRead, false},
                                           // an open that denies nothing takes no lock and sees none
                                           ShareCase{TFileShare::DenyAll, TFileShare::DenyNone, true},
                                           ShareCase{TFileShare::DenyNone, TFileShare::DenyAll, true},
                                           ShareCase{TFileShare::DenyNone, TFileShare::DenyNone, true}));

TEST_F(FileStreamTest, ClosingReleasesTheLock)
{
    {
        TFileStream first(Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
    }
    // The temporary takes the same exclusive lock again, which would fail if the stream above had
    // left its lock behind.
    EXPECT_NO_THROW(TFileStream(Path, TFileAccess::ReadWrite, TFileShare::DenyAll));
}

TEST_F(FileStreamTest, AMovedStreamKeepsItsLock)
{
    // Lives outside the inner block, so the moved stream outlasts the one it came from.
    std::optional<TFileStream> kept;
    {
        TFileStream first(Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
        kept.emplace(std::move(first));
    } // the moved-from stream is gone; the lock must not be
    ExpectOpenError([&] { TFileStream second(Path, TFileAccess::Read, TFileShare::DenyWrite); }, Path);
    kept.reset();
    // The same open that failed above now works, which shows that the lock was the cause of the
    // error.
    EXPECT_NO_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyWrite));
}

TEST_F(FileStreamTest, AFailedLockLeavesNoHandleOpen)
{
    TFileStream first(Path, TFileAccess::Read, TFileShare::DenyAll);
    // Counted with the first stream already open. A handle left behind by either failed open below
    // would raise the later count.
    const std::size_t before = OpenHandleCount();
    EXPECT_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyWrite), EFOpenError);
    EXPECT_THROW(TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyWrite), EFOpenError);
    EXPECT_EQ(OpenHandleCount(), before);
}

// ---- opening ---------------------------------------------------------------

TEST_F(FileStreamTest, TheConstructorThrowsForAMissingFileAndCreatesNone)
{
    const std::string missing = Dir / "missing.mp3";
    // The two writing modes matter here, since an open for writing could be one that creates the
    // file.
    for (const TFileAccess access : {TFileAccess::Read, TFileAccess::Write, TFileAccess::ReadWrite})
        ExpectOpenError([&] { TFileStream f(missing, access, TFileShare::DenyWrite); }, missing);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(FileStreamTest, TheConstructorThrowsForAFolderOrAFifo)
{
    // Both open for reading on Linux, but neither is a file to stream.
    ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0644), 0);
    for (const std::string& name : {Dir.Path(), Dir / "fifo"}) {
        // A plain open of a FIFO for reading waits until a writer appears. None does here, so an
        // open that waited would hang the test instead of failing it.
        ExpectOpenError([&] { TFileStream f(name, TFileAccess::Read, TFileShare::DenyWrite); }, name);
        ExpectOpenError([&] { TFileStream f(name, TFileAccess::ReadWrite, TFileShare::DenyWrite); }, name);
    }
}

TEST_F(FileStreamTest, OpeningNeverShortensAFile)
{
    // Each stream closes at the end of its round, which frees the DenyAll lock for the next one.
    for (const TFileAccess access : {TFileAccess::Read, TFileAccess::Write, TFileAccess::ReadWrite}) {
        TFileStream f(Path, access, TFileShare::DenyAll);
        EXPECT_EQ(f.Size(), 10);
    }
    auto f = TFileStream::OpenExisting(Path, TFileAccess::Write, TFileShare::DenyAll);
    ASSERT_TRUE(f);
    // Closes the stream first, so the contents are read back after everything a close might do.
    f.reset();
    EXPECT_EQ(fixture::ReadFile(Dir / "song.mp3"), "0123456789");
}

TEST_F(FileStreamTest, OpenExistingGivesNothingForWhatIsNoRegularFile)
{
    ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink((Dir / "gone").c_str(), (Dir / "dangling").c_str()), 0);
    // The names fail in different ways: nothing there, a folder, a path that goes through a file,
    // a link to nothing, a FIFO, a device and an empty name. The result is the same empty optional
    // for all, with no exception.
    const std::string names[] = {Dir / "missing.mp3", Dir.Path(), Dir / "song.mp3/x", Dir / "dangling", Dir / "fifo",
                                 "/dev/null",         ""};
    for (const std::string& name : names)
        for (const TFileAccess access : {TFileAccess::Read, TFileAccess::Write, TFileAccess::ReadWrite})
            EXPECT_FALSE(TFileStream::OpenExisting(name, access, TFileShare::DenyWrite)) << name;
    EXPECT_FALSE(std::filesystem::exists(Dir / "missing.mp3"));
}

TEST_F(FileStreamTest, OpenExistingOpensARegularFileAndNotesItsModeAndSize)
{
    ASSERT_EQ(::chmod((Dir / "song.mp3").c_str(), 0640), 0);
    ASSERT_EQ(::symlink((Dir / "song.mp3").c_str(), (Dir / "link.mp3").c_str()), 0);
    for (const std::string& name : {Path, Dir / "link.mp3"}) {
        auto f = TFileStream::OpenExisting(name, TFileAccess::Read, TFileShare::DenyWrite);
        ASSERT_TRUE(f) << name;
        // Holds the permission bits without the file type. Through the link, the values are those
        // of the file it leads to, not of the link itself.
        EXPECT_EQ(f->Mode(), 0640u);
        EXPECT_EQ(f->SizeAtOpen(), 10);
    }
}

// With the last link refused, a name that is a link at its end opens
// nothing, even one leading to a regular file; links on the way are followed.
TEST_F(FileStreamTest, OpenExistingWithTheLastLinkRefusedOpensNoLink)
{
    ASSERT_EQ(::symlink((Dir / "song.mp3").c_str(), (Dir / "link.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(Dir.Path().c_str(), (Dir / "folder").c_str()), 0);
    const struct {
        std::string Name;
        bool Followed, Refused; // whether it opens
    } Cases[] = {
        {Path, true, true},
        {Dir / "link.mp3", true, false},
        {Dir / "folder/song.mp3", true, true},
        {Dir / "folder/link.mp3", true, false},
    };
    for (const auto& Case : Cases) {
        // With the last argument left out, a link at the end of the name is followed.
        EXPECT_EQ(TFileStream::OpenExisting(Case.Name, TFileAccess::Read, TFileShare::DenyWrite).has_value(),
                  Case.Followed)
            << Case.Name;
        // "folder/song.mp3" still opens, since its link is on the way; "folder/link.mp3" does not,
        // since its last part is a link.
        EXPECT_EQ(TFileStream::OpenExisting(Case.Name, TFileAccess::Read, TFileShare::DenyWrite, TLastLink::Refused)
                      .has_value(),
                  Case.Refused)
            << Case.Name;
    }
}

TEST_F(FileStreamTest, OpenExistingNotesWhichFileItOpened)
{
    // Has the same size and contents as the song, so nothing but the file's identity can tell them
    // apart.
    fixture::WriteFile(Dir / "other.mp3", "0123456789");
    ASSERT_EQ(::symlink((Dir / "song.mp3").c_str(), (Dir / "link.mp3").c_str()), 0);
    auto song = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyNone);
    auto link = TFileStream::OpenExisting(Dir / "link.mp3", TFileAccess::ReadWrite, TFileShare::DenyNone);
    auto other = TFileStream::OpenExisting(Dir / "other.mp3", TFileAccess::Read, TFileShare::DenyNone);
    ASSERT_TRUE(song && link && other);
    struct stat st;
    ASSERT_EQ(::stat((Dir / "song.mp3").c_str(), &st), 0);
    EXPECT_EQ(song->Device(), st.st_dev);
    EXPECT_EQ(song->Inode(), st.st_ino);
    EXPECT_EQ(link->Device(), song->Device());
    EXPECT_EQ(link->Inode(), song->Inode());
    // An inode number is unique within one device only. Comparing it alone works here because both
    // files are in the same folder.
    EXPECT_NE(other->Inode(), song->Inode());
}

TEST_F(FileStreamTest, OpenExistingThrowsForALockedFile)
{
    TFileStream first(Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
    // A locked file is an error and not an empty result, so a caller can tell a file in use from a
    // missing one.
    ExpectOpenError([&] { (void)TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyWrite); }, Path);
    ExpectOpenError([&] { (void)TFileStream::OpenExisting(Path, TFileAccess::ReadWrite, TFileShare::DenyAll); }, Path);
    EXPECT_TRUE(TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyNone));
}

// ---- reading and writing -----------------------------------------------------

TEST_F(FileStreamTest, ReadsAndWritesAtOffsetsWithoutMovingThePosition)
{
    TFileStream f(Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
    // The position stays at 2 through all the ReadAt and WriteAt calls below, which the Seek by 0
    // from the current position confirms.
    ASSERT_EQ(f.Seek(2, TSeekOrigin::Begin), 2);

    char buffer[8] = {};
    EXPECT_EQ(f.ReadAt(buffer, 3, 5), 3);
    EXPECT_EQ(std::string(buffer, 3), "567");
    EXPECT_EQ(f.ReadAt(buffer, 8, 7), 3); // falls short at the end
    EXPECT_EQ(std::string(buffer, 3), "789");
    // Reading at the end gives 0, which is distinct from the -1 of a failure.
    EXPECT_EQ(f.ReadAt(buffer, 8, 10), 0);

    // Replaces "89", so the file is now "01234567ab". The next write starts at 12 and leaves bytes
    // 10 and 11 as zeros, for a size of 14.
    EXPECT_EQ(f.WriteAt("ab", 2, 8), 2);
    EXPECT_EQ(f.WriteAt("XY", 2, 12), 2); // past the end: the gap is filled with zero bytes
    EXPECT_EQ(f.Seek(0, TSeekOrigin::Current), 2);

    // Reads bytes 2 to 4 and moves the position to 5, so the "-" written next replaces the "5".
    EXPECT_EQ(f.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(f.Write("-", 1), 1);
    EXPECT_EQ(f.Size(), 14);
    EXPECT_EQ(f.Seek(-2, TSeekOrigin::End), 12);
    EXPECT_EQ(f.Read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "XY");
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one.
    EXPECT_EQ(fixture::ReadFile(Dir / "song.mp3"), std::string("01234-67ab\0\0XY", 14));
}

TEST_F(FileStreamTest, AppendWritesAtTheTrueEndAndLeavesPositionedWritesAlone)
{
    TFileStream f(Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
    // Another program, one that takes no lock, appends after the open.
    fixture::WriteFile(Dir / "song.mp3", "0123456789abc");
    // The file has grown to 13 bytes, while the stream was opened at 10 and its position is 0.
    // Landing at 13 shows that neither of those is used, and the position ends at 15.
    EXPECT_EQ(f.Append("XY", 2), 2);
    EXPECT_EQ(f.Seek(0, TSeekOrigin::Current), 15); // the end of the bytes appended
    EXPECT_EQ(f.WriteAt("Q", 1, 0), 1);             // still at its offset, not appended
    EXPECT_EQ(f.Write("R", 1), 1);                  // at the position
    EXPECT_EQ(fixture::ReadFile(Dir / "song.mp3"), "Q123456789abcXYR");

    // DenyNone is needed to open the file beside the DenyAll lock that f still holds. Append then
    // fails for lack of write access.
    TFileStream reader(Path, TFileAccess::Read, TFileShare::DenyNone);
    EXPECT_EQ(reader.Append("x", 1), -1);
}

TEST_F(FileStreamTest, UnlockKeepsTheFileOpenAndLetsAnotherOpenerLockIt)
{
    TFileStream first(Path, TFileAccess::Read, TFileShare::DenyAll);
    ExpectOpenError([&] { TFileStream second(Path, TFileAccess::ReadWrite, TFileShare::DenyRead); }, Path);
    EXPECT_TRUE(first.Unlock());
    // Asks for the same share mode that was refused above, while the first stream is still open
    // and goes on reading.
    TFileStream second(Path, TFileAccess::ReadWrite, TFileShare::DenyRead);
    char buffer[4] = {};
    EXPECT_EQ(first.ReadAt(buffer, 4, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
}

TEST_F(FileStreamTest, CloseClosesAtOnceAndReleasesTheLock)
{
    const std::size_t before = OpenHandleCount();
    TFileStream f(Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
    ASSERT_EQ(OpenHandleCount(), before + 1);
    // The stream object stays in scope, so the handle count and the new lock below depend on Close
    // and not on the destructor.
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(f.Handle(), -1);
    EXPECT_EQ(OpenHandleCount(), before);
    EXPECT_NO_THROW(TFileStream(Path, TFileAccess::ReadWrite, TFileShare::DenyAll));
    EXPECT_TRUE(f.Close()); // nothing left to close
}

TEST_F(FileStreamTest, SetModeChangesTheOpenFile)
{
    auto f = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyNone);
    ASSERT_TRUE(f);
    // The path now names another file; the open file is still the one changed.
    ASSERT_EQ(::rename((Dir / "song.mp3").c_str(), (Dir / "moved.mp3").c_str()), 0);
    fixture::WriteFile(Dir / "song.mp3", "other");
    // The mode of a newly written file depends on the process's umask, so it is set here to a
    // known value that differs from 0604.
    ASSERT_EQ(::chmod((Dir / "song.mp3").c_str(), 0644), 0);
    // Works on a stream opened for reading, because the mode belongs to the file and not to the
    // access of the handle.
    EXPECT_TRUE(f->SetMode(0604));
    struct stat st;
    ASSERT_EQ(::stat((Dir / "moved.mp3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    ASSERT_EQ(::stat((Dir / "song.mp3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FileStreamTest, SetSizeCutsAndExtends)
{
    TFileStream f(Path, TFileAccess::ReadWrite, TFileShare::DenyAll);
    EXPECT_TRUE(f.SetSize(4));
    EXPECT_EQ(f.Size(), 4);
    EXPECT_EQ(fixture::ReadFile(Dir / "song.mp3"), "0123");
    // Growing from 4 to 6 gives two zero bytes; the "45" cut off before does not come back.
    EXPECT_TRUE(f.SetSize(6));
    EXPECT_EQ(fixture::ReadFile(Dir / "song.mp3"), std::string("0123\0\0", 6));
    EXPECT_FALSE(f.SetSize(-1));
}

TEST_F(FileStreamTest, FailuresAreReportedAsMinusOne)
{
    TFileStream reader(Path, TFileAccess::Read, TFileShare::DenyWrite);
    EXPECT_EQ(reader.Write("x", 1), -1);
    EXPECT_EQ(reader.WriteAt("x", 1, 0), -1);
    EXPECT_FALSE(reader.SetSize(0));
    EXPECT_EQ(reader.Seek(-1, TSeekOrigin::Begin), -1);

    // Opened with DenyNone, so the reader's lock cannot get in the way and the failures below come
    // from the missing read access.
    TFileStream writer(Path, TFileAccess::Write, TFileShare::DenyNone);
    char c;
    EXPECT_EQ(writer.Read(&c, 1), -1);
    EXPECT_EQ(writer.ReadAt(&c, 1, 0), -1);
    // The contents show that the refused writes and the refused SetSize(0) changed nothing, and
    // that opening for writing did not cut the file.
    EXPECT_EQ(fixture::ReadFile(Dir / "song.mp3"), "0123456789");
}

} // namespace
