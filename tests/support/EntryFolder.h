#pragma once

// A folder of every kind of name a batch may meet, for the tests that run a
// batch with the prefetch pool and without it: a tagged and an untagged
// song, a song locked by another open file (as another program's writer
// would hold it), a FIFO, a folder named like a song, and many songs, more
// than the pool is given ahead and more than it needs to see the cache warm.
#include "support/Fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

class TEntryFolder {
public:
    static constexpr int ManySongs = 300;

    TEntryFolder()
    {
        fixture::Trailer Tag;
        Tag.Artist = "Artist A";
        Tag.Title = "Song A";
        fixture::WriteMp3(Dir / "a.mp3", 500, Tag);
        fixture::WriteMp3(Dir / "b.mp3", 500, std::nullopt);
        fixture::WriteMp3(Dir / "locked.mp3", 500, Tag);
        EXPECT_EQ(::mkfifo((Dir / "fifo.mp3").c_str(), 0600), 0);
        std::filesystem::create_directory(Dir / "folder.mp3");
        for (int i = 0; i < ManySongs; ++i) {
            Tag.Title = "Song " + std::to_string(i);
            fixture::WriteMp3(Dir / ("many" + std::to_string(i) + ".mp3"), 200, Tag);
        }
    }
    ~TEntryFolder()
    {
        if (FLocked >= 0)
            ::close(FLocked);
    }
    TEntryFolder(const TEntryFolder&) = delete;
    TEntryFolder& operator=(const TEntryFolder&) = delete;

    // Takes the exclusive lock on locked.mp3 through an open file of its own.
    void Lock()
    {
        FLocked = ::open((Dir / "locked.mp3").c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(FLocked, LOCK_EX | LOCK_NB), 0);
    }

    // The names in the folder, "many" standing for the many songs.
    static std::vector<std::string> Names(const std::vector<std::string>& Listed)
    {
        std::vector<std::string> Names;
        for (const std::string& Name : Listed)
            if (Name == "many")
                for (int i = 0; i < ManySongs; ++i)
                    Names.push_back("many" + std::to_string(i) + ".mp3");
            else
                Names.push_back(Name);
        return Names;
    }
    std::vector<std::string> Paths(const std::vector<std::string>& Listed) const
    {
        std::vector<std::string> Paths;
        for (const std::string& Name : Names(Listed))
            Paths.push_back(Name.starts_with('/') ? Name : Dir / Name);
        return Paths;
    }

    // A text with the folder's path taken out, to compare runs in two folders.
    std::string Relative(std::string Text) const
    {
        for (std::size_t At; (At = Text.find(Dir.Path())) != std::string::npos;)
            Text.replace(At, Dir.Path().size(), "<dir>");
        return Text;
    }

    fixture::TempDir Dir;

private:
    int FLocked = -1;
};
