// What a read and a write came to, as the component's ReadFrom and WriteInto
// give it, and the events LoadFromFile and UpdateFile fire from those
// results: OnLoad for a file that was read (with or without a tag), OnUpdate
// for a trailer that reached the file. ReadFrom and WriteInto fire nothing.

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "support/Fixture.h"
#include "tag/ID3TagV1.h"
#include "ChildProcess.h"
#include "SampleTags.h"
#include "TagEvents.h"

using fixture::Body;
using fixture::ReadFile;
using fixture::TempDir;
using fixture::Trailer;
using fixture::WriteFile;
using fixture::WriteMp3;

namespace {

// ---- Reads ------------------------------------------------------------------

struct TReadCase {
    const char* Name;
    // Makes the file and gives the name to read.
    std::function<std::string(const TempDir&)> Prepare;
    TLastLink Last;
    TTrailerRead Result;
};

void PrintTo(const TReadCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

Trailer SongTag()
{
    Trailer T;
    T.Title = "Song";
    return T;
}

std::string LinkToTaggedSong(const TempDir& Dir)
{
    WriteMp3(Dir / "song.mp3", 300, SongTag());
    const std::string Link = Dir / "link.mp3";
    std::filesystem::create_symlink(Dir / "song.mp3", Link);
    return Link;
}

const std::vector<TReadCase> ReadCases = {
    {"a tag", [](const TempDir& D) { return WriteMp3(D / "song.mp3", 300, SongTag()); }, TLastLink::Followed,
     TTrailerRead::Read},
    {"no tag", [](const TempDir& D) { return WriteMp3(D / "song.mp3", 300, std::nullopt); }, TLastLink::Followed,
     TTrailerRead::NoTrailer},
    {"a header other than TAG",
     [](const TempDir& D) {
         Trailer T = SongTag();
         T.Header = "tag";
         return WriteMp3(D / "song.mp3", 300, T);
     },
     TLastLink::Followed, TTrailerRead::NoTrailer},
    {"shorter than a trailer",
     [](const TempDir& D) {
         WriteFile(D / "short.mp3", Body(20));
         return D / "short.mp3";
     },
     TLastLink::Followed, TTrailerRead::NoTrailer},
    {"no file", [](const TempDir& D) { return D / "missing.mp3"; }, TLastLink::Followed, TTrailerRead::NoFile},
    {"a folder",
     [](const TempDir& D) {
         std::filesystem::create_directory(D / "folder.mp3");
         return D / "folder.mp3";
     },
     TLastLink::Followed, TTrailerRead::NoFile},
    {"a name other than .mp3", [](const TempDir& D) { return WriteMp3(D / "notes.txt", 300, SongTag()); },
     TLastLink::Followed, TTrailerRead::NoFile},
    {"a link followed", LinkToTaggedSong, TLastLink::Followed, TTrailerRead::Read},
    {"a link refused", LinkToTaggedSong, TLastLink::Refused, TTrailerRead::NoFile},
};

class ID3TagV1ReadResult : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ID3TagV1ReadResult, TellsWhatTheReadCameToAndLoadFiresOnLoadFromIt)
{
    const TReadCase& C = GetParam();
    TempDir Dir;
    const std::string Path = C.Prepare(Dir);
    TID3TagV1 Tag(nullptr);
    TagEvents Events(Tag);
    Tag.SetTitle("Before");

    EXPECT_EQ(Tag.ReadFrom(Path, C.Last), C.Result);
    EXPECT_EQ(Events.Loads, 0);
    // A tag read fills the state, no tag clears it, a skip leaves it.
    const char* Title = C.Result == TTrailerRead::Read ? "Song" : C.Result == TTrailerRead::NoTrailer ? "" : "Before";
    EXPECT_EQ(Tag.Title(), Title);
    EXPECT_EQ(Tag.IsEmpty(), C.Result != TTrailerRead::Read);

    Tag.LoadFromFile(Path, C.Last);
    EXPECT_EQ(Events.Loads, C.Result == TTrailerRead::NoFile ? 0 : 1);
    EXPECT_EQ(Tag.Title(), Title);
}

INSTANTIATE_TEST_SUITE_P(Files, ID3TagV1ReadResult, ::testing::ValuesIn(ReadCases), [](const auto& Info) {
    std::string Name;
    for (const char c : std::string(Info.param.Name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            Name += c;
    return Name;
});

TEST(ID3TagV1ReadResult, AListedFileIsReadAsTheNamedOne)
{
    TempDir Dir;
    const std::string Path = WriteMp3(Dir / "song.mp3", 300, SongTag());
    TID3TagV1 Tag(nullptr);
    TagEvents Events(Tag);
    EXPECT_EQ(Tag.ReadFrom(Path, IdentityOf(Path)), TTrailerRead::Read);
    EXPECT_EQ(Tag.Title(), "Song");
    EXPECT_EQ(Tag.ReadFrom(Dir / "gone.mp3", TFileIdentity{}), TTrailerRead::NoFile);
    EXPECT_EQ(Events.Loads, 0);
}

// ---- Writes -----------------------------------------------------------------

struct TWriteCase {
    const char* Name;
    std::optional<std::size_t> Body; // the file's audio bytes; none: no file
    bool Limited;                    // the file may not grow: an append fails
    TTrailerWrite Result;
};

void PrintTo(const TWriteCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

const std::vector<TWriteCase> WriteCases = {
    {"Written", 300, false, TTrailerWrite::Written},
    {"NoFile", std::nullopt, false, TTrailerWrite::NoFile},
    {"FailedAppend", 300, true, TTrailerWrite::Failed},
};

// The exit code of the child that wrote: 10 + the result, 100 more when an
// event fired; through UpdateFile, the number of OnUpdate events.
constexpr int ResultBase = 10, EventFired = 100, NoLimit = 98;

// Writes the new tag into Path in a child process, whose files may not grow
// past the size Path has now when Limited (SIGXFSZ ignored, so the write
// fails with EFBIG).
int WriteInChild(const std::string& Path, bool Limited, bool ThroughUpdateFile)
{
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        if (Limited) {
            const rlim_t Size = std::filesystem::file_size(Path);
            const rlimit Limit{Size, Size};
            if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0)
                return NoLimit;
        }
        TID3TagV1 Tag(nullptr);
        sample::SetNewTag(Tag);
        TagEvents Events(Tag);
        if (ThroughUpdateFile) {
            Tag.UpdateFile(Path);
            return Events.Updates;
        }
        const TTrailerWrite Result = Tag.WriteInto(Path);
        return ResultBase + static_cast<int>(Result) + (Events.Updates ? EventFired : 0);
    });
}

class ID3TagV1WriteResult : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(ID3TagV1WriteResult, TellsWhatTheWriteCameToAndUpdateFiresOnUpdateFromIt)
{
    const TWriteCase& C = GetParam();
    for (const bool ThroughUpdateFile : {false, true}) {
        SCOPED_TRACE(ThroughUpdateFile ? "UpdateFile" : "WriteInto");
        TempDir Dir;
        const std::string Path = Dir / "song.mp3";
        std::string Before;
        if (C.Body)
            Before = ReadFile(WriteMp3(Path, *C.Body, std::nullopt));

        const int Code = WriteInChild(Path, C.Limited, ThroughUpdateFile);
        if (ThroughUpdateFile)
            EXPECT_EQ(Code, C.Result == TTrailerWrite::Written ? 1 : 0);
        else
            EXPECT_EQ(Code, ResultBase + static_cast<int>(C.Result));

        if (!C.Body)
            EXPECT_FALSE(std::filesystem::exists(Path));
        else if (C.Result == TTrailerWrite::Written)
            EXPECT_EQ(fixture::LastTrailer(Path), sample::NewTrailer());
        else
            EXPECT_EQ(ReadFile(Path), Before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ID3TagV1WriteResult, ::testing::ValuesIn(WriteCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
