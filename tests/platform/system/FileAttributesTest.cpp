#include "platform/system/FileAttributes.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const std::string& Path)
{
    struct stat st;
    if (::stat(Path.c_str(), &st) != 0)
        throw std::runtime_error("stat failed: " + Path);
    return st.st_mode & 07777;
}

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

TEST(FileAttributes, ReadsAndSetsThePermissionBits)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "a.mp3", 10, std::nullopt);
    ASSERT_TRUE(FileSetAttr(path, 0604));
    EXPECT_EQ(FileGetAttr(path), std::optional<mode_t>(0604));
    EXPECT_EQ(ModeOf(path), 0604u);

    EXPECT_EQ(FileGetAttr(dir / "missing"), std::nullopt);
    EXPECT_FALSE(FileSetAttr(dir / "missing", 0644));
}

TEST(WritableAttributes, MakesAReadOnlyFileWritableAndPutsTheExactModeBack)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "ro.mp3", 10, std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    {
        TWritableAttributes writable(path);
        EXPECT_EQ(ModeOf(path), 0644u); // the owner's write bit added, nothing else
    }
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST(WritableAttributes, PutsTheModeBackWhenAnExceptionPasses)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "ro.mp3", 10, std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_THROW(
        {
            TWritableAttributes writable(path);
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
        TWritableAttributes writable(path);
        EXPECT_EQ(ModeOf(path), 0640u);
    }
    EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(WritableAttributes, UsesTheModeTheCallerRead)
{
    fixture::TempDir dir;
    const std::string path = fixture::WriteMp3(dir / "ro.mp3", 10, std::nullopt);
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
    {
        TWritableAttributes writable(path, 0400);
        EXPECT_EQ(ModeOf(path), 0600u);
    }
    EXPECT_EQ(ModeOf(path), 0400u);
}

TEST(WritableAttributes, IgnoresAMissingFile)
{
    fixture::TempDir dir;
    EXPECT_NO_THROW({ TWritableAttributes writable(dir / "missing.mp3"); });
    EXPECT_FALSE(FileExists(dir / "missing.mp3"));
}

} // namespace
