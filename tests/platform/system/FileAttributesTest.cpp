/*
 * Checks FileExists on files, links, folders and a device, and the scope guard
 * TWritableAttributes. The guard takes over an open stream, adds the owner's write bit if it is
 * missing, and puts the old mode back in Restore or when it goes out of scope. The tests read
 * modes by path with stat, independently of the guard. Order matters in them: the stream notes the
 * mode when it is opened, so the starting mode has to be set with chmod before that.
 */
#include "platform/system/FileAttributes.h"
#include "platform/system/FileStream.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Follows links, and throws on failure so that an error cannot pass for a mode. The mask drops the
// file type and keeps the permission and set-id bits: 0100644 becomes 0644.
mode_t ModeOf(const std::string& Path)
{
    struct stat st;
    if (::stat(Path.c_str(), &st) != 0)
        throw std::runtime_error("stat failed: " + Path);
    return st.st_mode & 07777;
}

// The target does not have to exist, which is how the dangling link below is made.
void MakeSymlink(const std::string& Target, const std::string& Link)
{
    if (::symlink(Target.c_str(), Link.c_str()) != 0)
        throw std::runtime_error("symlink failed: " + Link);
}

TEST(FileExists, CountsOnlyRegularFilesWithLinksFollowed)
{
    fixture::TempDir dir;
    fixture::WriteFile(dir / "song.mp3", "abc");
    fixture::WriteFile(dir / "empty.mp3", "");
    MakeSymlink(dir / "song.mp3", dir / "link.mp3");
    MakeSymlink(dir / "gone.mp3", dir / "dangling.mp3");
    MakeSymlink(dir.Path(), dir / "folderlink");

    EXPECT_TRUE(FileExists(dir / "song.mp3"));
    EXPECT_TRUE(FileExists(dir / "empty.mp3"));
    EXPECT_TRUE(FileExists(dir / "link.mp3"));
    EXPECT_FALSE(FileExists(dir / "dangling.mp3"));
    EXPECT_FALSE(FileExists(dir / "missing.mp3"));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir / "folderlink"));
    EXPECT_FALSE(FileExists("/dev/null")); // a device does not count
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir / "song.mp3/x")); // a file used as a folder
}

// The path-based mode reader and writer are gone: the mode is read when a
// file is opened (TFileStream::Mode) and changed through the open file
// (TFileStream::SetMode), so these tests take an open stream.
TFileStream OpenForReading(const std::string& Path)
{
    // Read access is enough, since changing a mode takes ownership of the file and not a writable
    // handle; an ordinary user could not open a 0444 file for writing. DenyNone keeps locks out of
    // these tests.
    auto file = TFileStream::OpenExisting(Path, TFileAccess::Read, TFileShare::DenyNone);
    if (!file)
        throw std::runtime_error("cannot open " + Path);
    // The stream sits inside the optional, so it is not moved by itself on return; the explicit
    // move passes the open handle to the caller.
    return std::move(*file);
}

std::size_t OpenHandleCount()
{
    std::size_t n = 0;
    // The iterator holds a handle of its own while it lists the folder and counts it too, so only
    // the difference between two counts means something.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

TEST(WritableAttributes, MakesAReadOnlyFileWritableAndPutsTheExactModeBack)
{
    struct Case {
        mode_t Mode, Writable;
    };
    // Each pair differs by 0200 alone. In the last one the set-user-id bit has to survive both
    // changes: 04500 becomes 04700 and then 04500 again.
    for (const Case c : {Case{0444, 0644}, Case{0400, 0600}, Case{0555, 0755}, Case{04500, 04700}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.Mode);
        fixture::TempDir dir;
        const std::string path = fixture::WriteMp3(dir / "ro.mp3", 10, std::nullopt);
        ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
        {
            TWritableAttributes writable(OpenForReading(path));
            EXPECT_EQ(ModeOf(path), c.Writable); // the owner's write bit added, nothing else
            writable.Restore();
            EXPECT_EQ(ModeOf(path), c.Mode);
            // A third mode, so that a second put-back by the destructor would show as the starting
            // mode and not go unnoticed.
            ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        } // already put back: nothing more happens
        EXPECT_EQ(ModeOf(path), 0640u);
    }
}

TEST(WritableAttributes, PutsTheModeBackWhenAnExceptionPasses)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "ro.mp3", 10, std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The exception leaves the guard's scope before EXPECT_THROW catches it, so the check after it
    // sees what the destructor did.
    EXPECT_THROW(
        {
            TWritableAttributes writable(OpenForReading(path));
            EXPECT_EQ(ModeOf(path) & S_IWUSR, static_cast<mode_t>(S_IWUSR));
            throw std::runtime_error("write failed");
        },
        std::runtime_error);
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST(WritableAttributes, LeavesAWritableFileAlone)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "rw.mp3", 10, std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
        TWritableAttributes writable(OpenForReading(path));
        EXPECT_EQ(ModeOf(path), 0640u);
        // Another program's change stays: the file was never changed here.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    }
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(WritableAttributes, PutsBackTheModeFoundAtTheOpen)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "ro.mp3", 10, std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
    TFileStream file = OpenForReading(path);
    ASSERT_EQ(::chmod(path.c_str(), 0440), 0); // after the open: not the mode put back
    {
        TWritableAttributes writable(std::move(file));
        // 0600 is the noted 0400 plus the write bit; a mode read from disk at this point would
        // have given 0640.
        EXPECT_EQ(ModeOf(path), 0600u);
    }
    EXPECT_EQ(ModeOf(path), 0400u);
}

TEST(WritableAttributes, ChangesTheOpenFileWhateverItsPathNamesMeanwhile)
{
    // The path is moved to another file while the guard holds the song open:
    // the mode goes back onto the song, and the other file keeps its own.
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "song.mp3", 10, std::nullopt);
    const std::string other = fixture::WriteMp3(dir / "other.mp3", 20, std::nullopt);
    const std::string moved = dir / "moved.mp3";
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Differs from both modes of the song, 0444 and 0644, so a change made through the path would
    // be seen on this file.
    ASSERT_EQ(::chmod(other.c_str(), 0604), 0);
    {
        TWritableAttributes writable(OpenForReading(path));
        std::filesystem::rename(path, moved);
        std::filesystem::rename(other, path);
        EXPECT_EQ(ModeOf(moved), 0644u);
        EXPECT_EQ(ModeOf(path), 0604u);
    }
    EXPECT_EQ(ModeOf(moved), 0444u);
    EXPECT_EQ(ModeOf(path), 0604u);
}

TEST(WritableAttributes, HoldsTheFileOpenUntilTheModeIsBack)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "ro.mp3", 10, std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::size_t before = OpenHandleCount();
    {
        TWritableAttributes writable(OpenForReading(path));
        EXPECT_EQ(OpenHandleCount(), before + 1);
        // Restore also gives up the handle, so the count falls while the guard is still in scope.
        // The second call finds nothing left to do.
        writable.Restore();
        EXPECT_EQ(OpenHandleCount(), before);
        writable.Restore();
        EXPECT_EQ(ModeOf(path), 0444u);
    }
    EXPECT_EQ(OpenHandleCount(), before);
}

} // namespace
