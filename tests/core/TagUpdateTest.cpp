// The update run: the seven rows' values written into one file after
// another, each file reported as it is done.
#include "core/TagUpdate.h"

#include "platform/system/FileStream.h"
#include "support/Fixture.h"
#include "support/ListedNow.h"
#include "support/NewRowValues.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the tag update on files in a temporary folder and reads them back with TID3TagV1 to see
// what was stored. UpdateFiles reports through a callback, which the tests use to look at the disk
// between two files and to collect what was reported before an error. A missing file yields a
// NotUpdated report and the run goes on, while a file that cannot be opened throws EFOpenError and
// ends it. The number cases call TTagUpdate on a single file that already has a trailer.
struct TReport {
    std::string Path;
    TUpdateOutcome Outcome;
    std::string Caption;
    std::string NextTrailer; // the next file's last 128 bytes when this one was reported
};

TEST(UpdateRun, ReportsEachFileInTurnBeforeTheNextIsTouched)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = {fixture::WriteMp3(Dir / "a.mp3", 300, std::nullopt), Dir / "missing.mp3",
                                            fixture::WriteMp3(Dir / "b.mp3", 300, std::nullopt)};
    // Taken before the run, as the reference for what b.mp3 holds while a.mp3 is being reported.
    const std::string UntouchedB = fixture::LastTrailer(Dir / "b.mp3");
    std::vector<TReport> Reports;
    // Index of the file after the one being reported, so it starts at 1. At the last report it
    // equals Paths.size(), and no trailer is read.
    std::size_t Next = 1;
    UpdateFiles(NewRowValues("7", "1999"), ListedNow(Paths), EntryItself,
                [&](const TFileEntry& Item, const std::string& Path, const TFileUpdate& Result) {
                    EXPECT_EQ(Item.Path, Path);
                    Reports.push_back({Path, Result.Outcome, Result.Caption,
                                       Next < Paths.size() ? fixture::LastTrailer(Dir / "b.mp3") : std::string()});
                    ++Next;
                });

    // An assertion rather than an expectation, because the lines below index Reports and would
    // read past its end if a report were lacking.
    ASSERT_EQ(Reports.size(), 3u);
    EXPECT_EQ(Reports[0].Outcome, TUpdateOutcome::Updated);
    EXPECT_EQ(Reports[0].Caption, "New Artist - New Title");
    EXPECT_EQ(Reports[0].NextTrailer, UntouchedB);             // b.mp3 not yet written
    EXPECT_EQ(Reports[1].Outcome, TUpdateOutcome::NotUpdated); // missing
    EXPECT_EQ(Reports[1].Caption, "");
    EXPECT_EQ(Reports[2].Outcome, TUpdateOutcome::Updated);
    for (std::size_t i = 0; i < Paths.size(); ++i)
        EXPECT_EQ(Reports[i].Path, Paths[i]);

    TID3TagV1 Tag(nullptr);
    Tag.LoadFromFile(Dir / "b.mp3");
    EXPECT_EQ(Tag.Title(), "New Title");
    EXPECT_EQ(Tag.Comment(), "New Comment");
    EXPECT_EQ(Tag.Year(), 1999);
    EXPECT_EQ(Tag.Track(), 7);
    EXPECT_EQ(Tag.Genre(), 18); // "Rock": its place in the list, counted from 1
}

TEST(UpdateRun, FileErrorEndsTheRunAfterTheReportsBeforeIt)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = {fixture::WriteMp3(Dir / "a.mp3", 300, std::nullopt),
                                            fixture::WriteMp3(Dir / "b.mp3", 300, std::nullopt),
                                            fixture::WriteMp3(Dir / "c.mp3", 300, std::nullopt)};
    // Holding b.mp3 open with DenyAll makes the run's own open of it fail. Holder has to stay
    // alive until UpdateFiles has returned or thrown; closed earlier, b.mp3 would be updated like
    // the others.
    TFileStream Holder(Dir / "b.mp3", TFileAccess::ReadWrite, TFileShare::DenyAll);
    std::vector<std::string> Reported;
    try {
        UpdateFiles(NewRowValues("1", "2000"), ListedNow(Paths), EntryItself,
                    [&](const TFileEntry&, const std::string& Path, const TFileUpdate&) { Reported.push_back(Path); });
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& Error) {
        // The / of Dir binds tighter than +, so the full path is built first and then appended to
        // the message.
        EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Dir / "b.mp3");
    }
    EXPECT_EQ(Reported, std::vector<std::string>{Dir / "a.mp3"});
    // A file that was written would have gained a trailer of 128 bytes and measure 428.
    EXPECT_EQ(fixture::ReadFile(Dir / "c.mp3").size(), 300u); // never touched
}

// A year or track number the writers refuse leaves the file's own; text
// that is no number writes 0.
struct TNumberCase {
    const char* Name;
    std::string Track, Year;
    int ExpectedTrack, ExpectedYear;
};

class UpdateRunNumbers : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(UpdateRunNumbers, RefusedNumbersKeepTheFilesOwn)
{
    fixture::TempDir Dir;
    // The file starts with a year and track of its own, different from each number the cases pass
    // in, so that a kept value can be told from a written one.
    fixture::Trailer Own;
    Own.Year = "1987";
    Own.Track = 5;
    const std::string Path = fixture::WriteMp3(Dir / "a.mp3", 300, Own);
    TTagUpdate Update(NewRowValues(GetParam().Track, GetParam().Year));
    // A refused number does not fail the file: the outcome is still Updated, and only the stored
    // fields show the refusal.
    EXPECT_EQ(Update.Update(Path, IdentityOf(Path)).Outcome, TUpdateOutcome::Updated);
    TID3TagV1 Tag(nullptr);
    Tag.LoadFromFile(Path);
    EXPECT_EQ(Tag.Track(), GetParam().ExpectedTrack);
    EXPECT_EQ(Tag.Year(), GetParam().ExpectedYear);
}

// The track is stored in one byte, so 256 is just past the largest value, and the year has four
// characters, so 10000 is one digit too long. An empty string is not refused: it replaces 5 and
// 1987 with 0.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateRunNumbers,
                         ::testing::Values(TNumberCase{"Taken", "12", "2001", 12, 2001},
                                           TNumberCase{"Refused", "256", "10000", 5, 1987},
                                           TNumberCase{"NegativeRefused", "-1", "-1", 5, 1987},
                                           TNumberCase{"EmptyIsZero", "", "", 0, 0}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
