// The pieces of an update done ahead of the file's turn: the write's opens
// made early and held (OpenListedForWrite), a read made elsewhere taken as
// LoadFromFile takes it (TakeTrailer), and the write into the file opened
// ahead (UpdateOpened), which writes what UpdateFile writes.
#include "tag/ID3TagV1.h"

#include "support/Fixture.h"
#include "tag/TrailerFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

using fixture::ModeOf;
using fixture::ReadFile;

namespace {

fixture::Trailer Own()
{
    fixture::Trailer Tag;
    Tag.Title = "Own";
    Tag.Year = "1987";
    Tag.Track = 4;
    return Tag;
}

struct TOpenCase {
    const char* Name;
    mode_t Mode;
    bool Missing, Replaced;
    TWriteOpen Expected; // unless it throws
    bool Throws;
};

void PrintTo(const TOpenCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OpenedAhead : public ::testing::TestWithParam<TOpenCase> {};

TEST_P(OpenedAhead, OpensOnlyAWritableListedFileAndHoldsItAlone)
{
    const TOpenCase& Case = GetParam();
    fixture::TempDir Dir;
    const std::string Path = fixture::WriteMp3(Dir / "a.mp3", 300, Own());
    const TFileIdentity Listed = IdentityOf(Path);
    ASSERT_EQ(::chmod(Path.c_str(), Case.Mode), 0);
    if (Case.Missing)
        std::filesystem::remove(Path);
    if (Case.Replaced)
        std::filesystem::rename(fixture::WriteMp3(Dir / "b", 300, Own()), Path);
    const std::string Before = Case.Missing ? std::string() : ReadFile(Path);

    std::optional<TOpenedForWrite> Opened;
    if (Case.Throws) {
        EXPECT_THROW(OpenListedForWrite(Path, Listed, Opened), EFOpenError);
    } else {
        EXPECT_EQ(OpenListedForWrite(Path, Listed, Opened), Case.Expected);
    }
    EXPECT_EQ(Opened.has_value(), Case.Expected == TWriteOpen::Opened && !Case.Throws);
    if (Opened) {
        EXPECT_EQ(Opened->Mode, Case.Mode);
        EXPECT_EQ(Opened->File.Identity(), Listed);
        // Held alone: no other locking opener gets in, not even to read.
        EXPECT_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyWrite), EFOpenError);
        Opened.reset();
        EXPECT_NO_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyAll));
    } else if (!Case.Missing) {
        EXPECT_NO_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyAll)) << "left open or locked";
    }
    if (!Case.Missing) {
        EXPECT_TRUE(ReadFile(Path) == Before);
        EXPECT_EQ(ModeOf(Path), Case.Mode) << "its mode was touched";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OpenedAhead,
                         ::testing::Values(TOpenCase{"writable", 0644, false, false, TWriteOpen::Opened, false},
                                           TOpenCase{"owner_may_write_only", 0200, false, false, TWriteOpen::Opened,
                                                     false},
                                           TOpenCase{"read_only", 0444, false, false, TWriteOpen::ReadOnly, false},
                                           TOpenCase{"missing", 0644, true, false, TWriteOpen::NoFile, false},
                                           TOpenCase{"another_file_now", 0644, false, true, TWriteOpen::NoFile, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The read and the write's first open in one: only a file no one else
// holds, and only the file listed; otherwise nothing is read and the caller
// goes the long way, which stops with the error where the update stops.
TEST(OpenedAhead, TheReadAloneTakesOnlyTheListedFileNoOneHolds)
{
    fixture::TempDir Dir;
    const std::string Path = fixture::WriteMp3(Dir / "a.mp3", 300, Own());
    const TFileIdentity Listed = IdentityOf(Path);
    ASSERT_EQ(::chmod(Path.c_str(), 0440), 0);
    TTrailerRead Read = TTrailerRead::Read;
    TTrailerBytes Trailer{};
    mode_t Mode = 0;
    EXPECT_EQ(ReadListedAlone(Path, Listed, true, Read, Trailer, Mode), TAloneOpen::Opened);
    EXPECT_EQ(Read, TTrailerRead::Read);
    EXPECT_EQ(std::string(Trailer.data(), Trailer.size()), fixture::LastTrailer(Path));
    EXPECT_EQ(Mode, 0440);
    EXPECT_NO_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyAll)) << "left open or locked";
    // Its tag is not read for a name that is not an MP3 file's.
    EXPECT_EQ(ReadListedAlone(Path, Listed, false, Read, Trailer, Mode), TAloneOpen::Opened);
    EXPECT_EQ(Read, TTrailerRead::NoFile);
    {
        const TFileStream Reader(Path, TFileAccess::Read, TFileShare::DenyWrite);
        EXPECT_EQ(ReadListedAlone(Path, Listed, true, Read, Trailer, Mode), TAloneOpen::NotAlone);
    }
    EXPECT_EQ(ReadListedAlone(Path, TFileIdentity{}, true, Read, Trailer, Mode), TAloneOpen::NotAlone);
    EXPECT_EQ(ReadListedAlone(Dir / "missing.mp3", Listed, true, Read, Trailer, Mode), TAloneOpen::NoFile);
    EXPECT_EQ(ModeOf(Path), 0440);
}

TEST(OpenedAhead, TheWriteIntoTheFileOpenedAheadWritesWhatUpdateFileWrites)
{
    fixture::TempDir Dir;
    for (const bool Tagged : {true, false}) {
        const std::string A = fixture::WriteMp3(Dir / "a.mp3", 300, Tagged ? std::optional(Own()) : std::nullopt);
        const std::string B = fixture::WriteMp3(Dir / "b.mp3", 300, Tagged ? std::optional(Own()) : std::nullopt);
        TID3TagV1 Tag(nullptr);
        int Updates = 0;
        Tag.OnUpdate = [&](TComponent*) { ++Updates; };
        Tag.SetTitle("New");
        Tag.SetTrack(7);
        Tag.UpdateFile(A, IdentityOf(A));
        std::optional<TOpenedForWrite> Opened;
        ASSERT_EQ(OpenListedForWrite(B, IdentityOf(B), Opened), TWriteOpen::Opened);
        Tag.UpdateOpened(B, *Opened);
        EXPECT_EQ(Updates, 2);
        EXPECT_TRUE(ReadFile(A) == ReadFile(B)) << (Tagged ? "over a tag" : "appended");
        EXPECT_EQ(ReadFile(B).size(), 428u);
        EXPECT_NO_THROW(TFileStream(B, TFileAccess::Read, TFileShare::DenyAll)) << "left open";
    }
}

// A read made elsewhere and taken leaves the tag as LoadFromFile leaves it,
// for every kind of file; a name that is not an MP3 file's keeps the state.
TEST(TakenTrailer, LeavesTheTagAsLoadFromFileDoes)
{
    fixture::TempDir Dir;
    fixture::WriteFile(Dir / "short.mp3", "tiny");
    const std::vector<std::string> Paths = {
        fixture::WriteMp3(Dir / "tagged.mp3", 300, Own()), fixture::WriteMp3(Dir / "untagged.mp3", 300, std::nullopt),
        Dir / "short.mp3", Dir / "missing.mp3", fixture::WriteMp3(Dir / "song.ogg", 300, Own())};
    for (const std::string& Path : Paths) {
        SCOPED_TRACE(Path);
        TID3TagV1 Loaded(nullptr), Taken(nullptr);
        int LoadedEvents = 0, TakenEvents = 0;
        Loaded.OnLoad = [&](TComponent*) { ++LoadedEvents; };
        Taken.OnLoad = [&](TComponent*) { ++TakenEvents; };
        for (TID3TagV1* Tag : {&Loaded, &Taken}) {
            Tag->SetTitle("Before");
            Tag->SetYear(1650);
        }
        const TFileIdentity Listed = IdentityOf(Path);
        Loaded.LoadFromFile(Path, Listed);
        TTrailerBytes Trailer{};
        const TTrailerRead Read = Path.ends_with(".mp3") ? ReadListedTrailer(Path, Listed, Trailer)
                                                         : TTrailerRead::NoFile;
        Taken.TakeTrailer(Path, Listed, Read, Trailer);
        EXPECT_EQ(TakenEvents, LoadedEvents);
        EXPECT_EQ(Taken.TrailerBytes(), Loaded.TrailerBytes());
        EXPECT_EQ(Taken.LoadedTrailer(), Loaded.LoadedTrailer());
        EXPECT_EQ(Taken.LoadedFile(), Loaded.LoadedFile());
        EXPECT_EQ(Taken.IsEmpty(), Loaded.IsEmpty());
    }
}

} // namespace
