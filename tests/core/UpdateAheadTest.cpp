// The update with its work done ahead on the pool: what the files and the
// reports show is what the run file after file gives; a file error at one
// file leaves every file after it as it was, though they were opened ahead;
// a read-only file is made writable for its own write alone; and the files
// opened ahead are closed, their locks released, however the run ends.
#include "core/TagUpdate.h"

#include "platform/system/FileStream.h"
#include "platform/system/TailPrefetch.h"
#include "support/Fixture.h"
#include "support/HeldHere.h"
#include "support/ListedNow.h"
#include "support/NewRowValues.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using fixture::ModeOf;
using fixture::ReadFile;

namespace {

fixture::Trailer Own(std::string Year)
{
    fixture::Trailer Tag;
    Tag.Title = "Own";
    Tag.Artist = "Band";
    Tag.Year = std::move(Year);
    Tag.Track = 9;
    return Tag;
}

// A file as another program sees it: bytes, mode, change time, whether this
// process still holds it, and whether it can be opened alone now.
struct TFileState {
    std::string Bytes;
    mode_t Mode = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const TFileState&) const = default;
};

TFileState StateOf(const std::string& Path)
{
    struct stat St {};
    EXPECT_EQ(::stat(Path.c_str(), &St), 0) << Path;
    return {ReadFile(Path), St.st_mode & 07777, St.st_ctim.tv_sec * 1000000000LL + St.st_ctim.tv_nsec};
}

void ExpectReleased(const std::string& Path)
{
    EXPECT_EQ(HeldHere(Path).Open, 0) << Path << " is still open";
    EXPECT_NO_THROW(TFileStream(Path, TFileAccess::Read, TFileShare::DenyAll)) << Path << " is still locked";
}

// Six files of one album, each with a tag of its own.
std::vector<std::string> Album(const fixture::TempDir& Dir, std::size_t Count = 6)
{
    std::vector<std::string> Paths;
    for (std::size_t i = 0; i < Count; ++i)
        Paths.push_back(fixture::WriteMp3(Dir / (std::to_string(i) + ".mp3"), 400 + i, Own("1987")));
    return Paths;
}

// What one run showed: the reports in order, its error, and every file as
// it is afterwards.
struct TRun {
    std::vector<std::string> Reports;
    std::string Error;
    std::vector<std::string> Bytes;
    std::vector<mode_t> Modes;
    bool operator==(const TRun&) const = default;
};

void PrintTo(const TRun& Run, std::ostream* Out)
{
    for (const std::string& Report : Run.Reports)
        *Out << Report << "; ";
    *Out << "error: " << Run.Error;
}

// Files for the runs compared: each kind of file the update meets, and
// names that lead to the same file more than once.
struct TRunCase {
    const char* Name;
    std::vector<std::string> Files; // names in the folder; "x=y": x made a hard link to y
    std::string Year = "2001";      // "10000": refused, each file keeps its own (or the one before's)
    std::vector<std::string> ReadOnly = {};
};

void PrintTo(const TRunCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

TRun RunOver(const TRunCase& Case, TTailPrefetch* Pool)
{
    fixture::TempDir Dir;
    fixture::WriteMp3(Dir / "tagged.mp3", 700, Own("1987"));
    fixture::WriteMp3(Dir / "other.mp3", 300, Own("1650"));
    fixture::WriteMp3(Dir / "untagged.mp3", 500, std::nullopt);
    fixture::WriteFile(Dir / "short.mp3", "tiny");
    fixture::WriteMp3(Dir / "song.ogg", 200, std::nullopt); // a name that is not an MP3 file's
    fixture::Trailer Done = Own("2001");
    Done.Title = "New Title";
    Done.Artist = "New Artist";
    Done.Album = "New Album";
    Done.Comment = "New Comment";
    Done.Track = 3;
    Done.Genre = 17;
    fixture::WriteMp3(Dir / "done.mp3", 100, Done); // holds the new tag already
    std::vector<std::string> Paths;
    for (const std::string& File : Case.Files) {
        const std::size_t Is = File.find('=');
        if (Is != std::string::npos) {
            const std::string Link = Dir / File.substr(0, Is);
            if (!std::filesystem::exists(Link))
                std::filesystem::create_hard_link(Dir / File.substr(Is + 1), Link);
            Paths.push_back(Link);
        } else {
            Paths.push_back(Dir / File);
        }
    }
    for (const std::string& File : Case.ReadOnly)
        EXPECT_EQ(::chmod((Dir / File).c_str(), 0444), 0);
    TRun Run;
    try {
        UpdateFiles(
            NewRowValues("3", Case.Year), ListedNow(Paths), EntryItself,
            [&](const TFileEntry&, const std::string& Path, const TFileUpdate& Result) {
                Run.Reports.push_back(Path.substr(Dir.Path().size()) + " " +
                                      (Result.Outcome == TUpdateOutcome::Updated ? Result.Caption : "not updated"));
            },
            Pool);
    } catch (const std::exception& Error) {
        Run.Error = std::string(Error.what()).substr(std::string("Cannot open file ").size() + Dir.Path().size());
    }
    for (const std::string& Path : Paths) {
        Run.Bytes.push_back(std::filesystem::is_regular_file(Path) ? ReadFile(Path) : std::string("(none)"));
        Run.Modes.push_back(std::filesystem::is_regular_file(Path) ? ModeOf(Path) : 0);
        if (std::filesystem::is_regular_file(Path))
            ExpectReleased(Path);
    }
    return Run;
}

class OverlappedRun : public ::testing::TestWithParam<TRunCase> {};

TEST_P(OverlappedRun, ShowsWhatTheRunFileAfterFileShows)
{
    const TRun InOrder = RunOver(GetParam(), nullptr);
    TTailPrefetch Pool;
    const TRun Overlapped = RunOver(GetParam(), &Pool);
    EXPECT_EQ(Overlapped, InOrder);
    EXPECT_FALSE(InOrder.Reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OverlappedRun,
    ::testing::Values(
        TRunCase{"every_kind",
                 {"tagged.mp3", "missing.mp3", "untagged.mp3", "short.mp3", "done.mp3", "song.ogg", "other.mp3"}},
        // The same file again, by the same name and by a second one: its
        // second turn reads what its first left, and writes nothing.
        TRunCase{"one_file_twice", {"tagged.mp3", "untagged.mp3", "tagged.mp3", "twin.mp3=untagged.mp3", "other.mp3"}},
        // A refused year: each file keeps its own, and a file whose tag is
        // not read (not an MP3 file's name) the one the file before left.
        TRunCase{"refused_year_carried", {"other.mp3", "song.ogg", "tagged.mp3", "song.ogg"}, "10000"},
        TRunCase{"read_only", {"tagged.mp3", "other.mp3", "untagged.mp3"}, "2001", {"other.mp3", "untagged.mp3"}},
        // A name whose folder is missing is no file to write.
        TRunCase{"missing_folder", {"tagged.mp3", "untagged.mp3", "missing/x.mp3", "other.mp3"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A file error at one file, the files after it opened ahead for writing:
// the run ends at that file, after the reports of the files before it, and
// every file after it is left exactly as it was, closed, its lock released.
struct TFaultCase {
    const char* Name;
    std::function<std::optional<TFileStream>(const std::string& Path, const fixture::TempDir& Dir)> Break;
};

void PrintTo(const TFaultCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class FileErrorAhead : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(FileErrorAhead, LeavesEveryLaterFileAsItWas)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir);
    constexpr std::size_t Failing = 2;
    const std::vector<TFileEntry> Entries = ListedNow(Paths);
    const std::optional<TFileStream> Holder = GetParam().Break(Paths[Failing], Dir);
    std::vector<TFileState> Before;
    for (const std::string& Path : Paths)
        Before.push_back(StateOf(Path));
    const std::vector<std::string> Later(Paths.begin() + Failing + 1, Paths.end());

    TTailPrefetch Pool;
    std::vector<std::string> Reported;
    bool Ahead = false;
    try {
        UpdateFiles(
            NewRowValues(), Entries, EntryItself,
            [&](const TFileEntry&, const std::string& Path, const TFileUpdate& Result) {
                EXPECT_EQ(Result.Outcome, TUpdateOutcome::Updated);
                if (Reported.empty())
                    Ahead = OpenedAheadForWriting(Later);
                Reported.push_back(Path);
            },
            &Pool);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& Error) {
        EXPECT_EQ(std::string(Error.what()), "Cannot open file " + Paths[Failing]);
    }
    EXPECT_TRUE(Ahead) << "the files after the failing one were not opened ahead";
    EXPECT_EQ(Reported, std::vector<std::string>(Paths.begin(), Paths.begin() + Failing));
    for (std::size_t i = 0; i < Failing; ++i)
        EXPECT_EQ(fixture::LastTrailer(Paths[i]).substr(3, 9), "New Title") << Paths[i];
    for (std::size_t i = Failing + 1; i < Paths.size(); ++i) {
        EXPECT_TRUE(StateOf(Paths[i]) == Before[i]) << Paths[i] << " changed";
        ExpectReleased(Paths[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FileErrorAhead,
                         ::testing::Values(
                             // Another opener denies everything: not even the read is allowed.
                             TFaultCase{"held_by_another_opener",
                                        [](const std::string& Path, const fixture::TempDir&) {
                                            return std::optional<TFileStream>(
                                                TFileStream(Path, TFileAccess::ReadWrite, TFileShare::DenyAll));
                                        }},
                             // Another opener reads it and denies writing: the read goes, the
                             // write's first open does not.
                             TFaultCase{"read_by_another_opener",
                                        [](const std::string& Path, const fixture::TempDir&) {
                                            return std::optional<TFileStream>(
                                                TFileStream(Path, TFileAccess::Read, TFileShare::DenyWrite));
                                        }},
                             // The name leads to another file than the one listed.
                             TFaultCase{"replaced_since_listed",
                                        [](const std::string& Path, const fixture::TempDir& Dir) {
                                            const std::string Other = fixture::WriteMp3(Dir / "other", 400,
                                                                                        Own("1650"));
                                            std::filesystem::rename(Other, Path);
                                            return std::optional<TFileStream>();
                                        }}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Hears each write's steps on the run's thread, and notes every file's mode
// at each of them.
class TModeWatch : public TTrailerWriteWatcher {
public:
    explicit TModeWatch(std::vector<std::string> Paths) : FPaths(std::move(Paths)) {}

    void ModeChanging(const std::string& Path, const TFileStream&) override { Note("mode of " + Path); }
    void Writing(const std::string& Path, const TFileStream&, mode_t, bool, const TTrailerBytes*,
                 const TTrailerBytes&) override
    {
        Note("write of " + Path);
    }
    void Written(bool, std::int64_t) override {}

    // Each step, with every file's mode at that moment.
    std::vector<std::pair<std::string, std::vector<mode_t>>> Steps;
    std::function<void()> OnStep;

private:
    void Note(std::string Step)
    {
        std::vector<mode_t> Modes;
        for (const std::string& Path : FPaths)
            Modes.push_back(ModeOf(Path));
        Steps.emplace_back(std::move(Step), std::move(Modes));
        if (OnStep)
            OnStep();
    }

    std::vector<std::string> FPaths;
};

TEST(OverlappedRunModes, AReadOnlyFileIsWritableForItsOwnWriteAloneAndNeverOpenedAhead)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir, 5);
    const std::vector<mode_t> Modes = {0644, 0444, 0600, 0400, 0644};
    for (std::size_t i = 0; i < Paths.size(); ++i)
        ASSERT_EQ(::chmod(Paths[i].c_str(), Modes[i]), 0);
    TModeWatch Watch(Paths);
    bool Ahead = false;
    THeld ReadOnlyHeld[2];
    Watch.OnStep = [&] {
        if (Watch.Steps.size() != 1)
            return;
        // At the first file's write: the writable files after it are open
        // for writing ahead, the read-only ones are not.
        Ahead = OpenedAheadForWriting({Paths[2], Paths[4]});
        ReadOnlyHeld[0] = HeldHere(Paths[1]);
        ReadOnlyHeld[1] = HeldHere(Paths[3]);
    };
    TTailPrefetch Pool;
    UpdateFiles(
        NewRowValues(), ListedNow(Paths), EntryItself, [](const TFileEntry&, const std::string&, const TFileUpdate&) {},
        &Pool, DefaultTagCharSet, &Watch);

    EXPECT_TRUE(Ahead) << "the writable files were not opened ahead";
    EXPECT_EQ(ReadOnlyHeld[0].Writable, 0);
    EXPECT_EQ(ReadOnlyHeld[1].Writable, 0);
    // Every step in the order of the files; at each, every mode is the
    // file's own: a read-only file's mode is back before its write, and is
    // changed only between its own mode record and its write-open.
    const std::vector<std::string> Order = {"write of " + Paths[0], "mode of " + Paths[1], "write of " + Paths[1],
                                            "write of " + Paths[2], "mode of " + Paths[3], "write of " + Paths[3],
                                            "write of " + Paths[4]};
    ASSERT_EQ(Watch.Steps.size(), Order.size());
    for (std::size_t i = 0; i < Order.size(); ++i) {
        EXPECT_EQ(Watch.Steps[i].first, Order[i]);
        EXPECT_EQ(Watch.Steps[i].second, Modes) << Order[i];
    }
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        EXPECT_EQ(ModeOf(Paths[i]), Modes[i]);
        EXPECT_EQ(fixture::LastTrailer(Paths[i]).substr(3, 9), "New Title") << Paths[i];
    }
}

// A run that ends early (stopped by its report, an exception from its
// report, or from the journal before a write) closes every file it opened
// ahead, untouched.
enum class TEnd { Stopped, ReportThrows, JournalRefuses };

struct TEndCase {
    const char* Name;
    TEnd End;
};

void PrintTo(const TEndCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RunEndedEarly : public ::testing::TestWithParam<TEndCase> {};

class TRefusingJournal : public TTrailerWriteWatcher {
public:
    void ModeChanging(const std::string&, const TFileStream&) override {}
    void Writing(const std::string&, const TFileStream&, mode_t, bool, const TTrailerBytes*,
                 const TTrailerBytes&) override
    {
        if (Before)
            Before();
        throw std::runtime_error("journal full");
    }
    void Written(bool, std::int64_t) override {}
    std::function<void()> Before;
};

TEST_P(RunEndedEarly, ClosesTheFilesOpenedAheadUntouched)
{
    const TEnd End = GetParam().End;
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir);
    std::vector<TFileState> Before;
    for (const std::string& Path : Paths)
        Before.push_back(StateOf(Path));
    const std::vector<std::string> Later(Paths.begin() + 1, Paths.end());
    bool Ahead = false;
    TRefusingJournal Journal;
    Journal.Before = [&] { Ahead = OpenedAheadForWriting(Later); };
    TTailPrefetch Pool;
    std::vector<std::string> Reported;
    std::string Error;
    try {
        UpdateFiles(
            NewRowValues(), ListedNow(Paths), EntryItself,
            [&](const TFileEntry&, const std::string& Path, const TFileUpdate&) {
                Reported.push_back(Path);
                Ahead = OpenedAheadForWriting(Later);
                if (End == TEnd::ReportThrows)
                    throw std::runtime_error("report failed");
                return false; // stop after this file
            },
            &Pool, DefaultTagCharSet, End == TEnd::JournalRefuses ? &Journal : nullptr);
    } catch (const std::runtime_error& Thrown) {
        Error = Thrown.what();
    }
    EXPECT_EQ(Error, End == TEnd::JournalRefuses ? "journal full" : End == TEnd::ReportThrows ? "report failed" : "");
    EXPECT_EQ(Reported.size(), End == TEnd::JournalRefuses ? 0u : 1u);
    EXPECT_TRUE(Ahead) << "nothing was opened ahead";
    for (std::size_t i = End == TEnd::JournalRefuses ? 0 : 1; i < Paths.size(); ++i)
        EXPECT_TRUE(StateOf(Paths[i]) == Before[i]) << Paths[i] << " changed";
    for (const std::string& Path : Paths)
        ExpectReleased(Path);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEndedEarly,
                         ::testing::Values(TEndCase{"stopped", TEnd::Stopped},
                                           TEndCase{"report_throws", TEnd::ReportThrows},
                                           TEndCase{"journal_refuses", TEnd::JournalRefuses}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Another program that takes no lock changes a file after its work ahead
// and before its turn: the run shows what the run file after file shows with
// the same change made at the same moment, and its watcher (the journal)
// hears the same, old bytes and mode included. The year is refused, so each
// file keeps the year its tag holds at its turn.
struct TForeignCase {
    const char* Name;
    std::function<void(const std::string& Path)> Change;
};

void PrintTo(const TForeignCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Writes Bytes at Offset (from the end when negative) as a program that
// takes no lock does.
void WriteUnlocked(const std::string& Path, std::string_view Bytes, off_t Offset)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY);
    ASSERT_GE(Fd, 0) << Path;
    struct stat St {};
    ASSERT_EQ(::fstat(Fd, &St), 0);
    const off_t At = Offset < 0 ? St.st_size + Offset : Offset;
    EXPECT_EQ(::pwrite(Fd, Bytes.data(), Bytes.size(), At), static_cast<ssize_t>(Bytes.size()));
    ::close(Fd);
}

// Hears each write's steps, the bytes it replaces among them.
class TStepWatch : public TTrailerWriteWatcher {
public:
    void ModeChanging(const std::string& Path, const TFileStream& First) override
    {
        Steps.push_back("mode " + std::to_string(First.Mode() & 07777) + " of " + Path);
    }
    void Writing(const std::string& Path, const TFileStream& File, mode_t Mode, bool Appending,
                 const TTrailerBytes* Old, const TTrailerBytes&) override
    {
        Steps.push_back("write of " + Path + (Appending ? " at the end of " : " over ") +
                        std::to_string(File.SizeAtOpen()) + " bytes, mode " + std::to_string(Mode & 07777) + ", old " +
                        (Old ? std::string(Old->data(), Old->size()) : "none"));
    }
    void Written(bool Done, std::int64_t NewSize) override
    {
        Steps.push_back((Done ? "written, " : "failed, ") + std::to_string(NewSize));
    }
    std::vector<std::string> Steps;
};

TRun RunWithForeignChange(const TForeignCase& Case, TTailPrefetch* Pool, std::vector<std::string>& Steps, bool& Ahead)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = Album(Dir, 4);
    constexpr std::size_t Changed = 2;
    TStepWatch Watch;
    TRun Run;
    UpdateFiles(
        NewRowValues("3", "10000"), ListedNow(Paths), EntryItself,
        [&](const TFileEntry&, const std::string& Path, const TFileUpdate& Result) {
            if (Run.Reports.empty()) {
                if (Pool)
                    Ahead = OpenedAheadForWriting({Paths[Changed]});
                Case.Change(Paths[Changed]);
            }
            Run.Reports.push_back(Path.substr(Dir.Path().size()) + " " +
                                  (Result.Outcome == TUpdateOutcome::Updated ? Result.Caption : "not updated"));
        },
        Pool, DefaultTagCharSet, &Watch);
    for (const std::string& Path : Paths) {
        Run.Bytes.push_back(ReadFile(Path));
        Run.Modes.push_back(ModeOf(Path));
        ExpectReleased(Path);
    }
    for (std::string& Step : Watch.Steps) {
        const std::size_t At = Step.find(Dir.Path());
        if (At != std::string::npos)
            Step.erase(At, Dir.Path().size());
        Steps.push_back(std::move(Step));
    }
    return Run;
}

class ForeignChangeAhead : public ::testing::TestWithParam<TForeignCase> {};

TEST_P(ForeignChangeAhead, IsSeenAtTheFilesTurnAsTheRunFileAfterFileSeesIt)
{
    std::vector<std::string> InOrderSteps;
    bool Unused = false;
    const TRun InOrder = RunWithForeignChange(GetParam(), nullptr, InOrderSteps, Unused);
    TTailPrefetch Pool;
    std::vector<std::string> OverlappedSteps;
    bool Ahead = false;
    const TRun Overlapped = RunWithForeignChange(GetParam(), &Pool, OverlappedSteps, Ahead);
    EXPECT_TRUE(Ahead) << "the changed file was not opened ahead";
    EXPECT_EQ(Overlapped, InOrder);
    EXPECT_EQ(OverlappedSteps, InOrderSteps);
    EXPECT_EQ(InOrder.Reports.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ForeignChangeAhead,
    ::testing::Values(
        // Another tag of the same length: its year is the one kept.
        TForeignCase{"tag_rewritten", [](const std::string& Path) { WriteUnlocked(Path, Own("1650").Bytes(), -128); }},
        // No tag any more, the length the same: the new tag is appended.
        TForeignCase{"header_overwritten", [](const std::string& Path) { WriteUnlocked(Path, "XYZ", -128); }},
        // The tag cut off: the new one goes at the new end.
        TForeignCase{"tag_cut_off",
                     [](const std::string& Path) {
                         EXPECT_EQ(::truncate(Path.c_str(), std::filesystem::file_size(Path) - 128), 0);
                     }},
        // Bytes appended after the tag: the new tag goes after them.
        TForeignCase{"bytes_appended",
                     [](const std::string& Path) {
                         WriteUnlocked(Path, std::string(64, 'x'),
                                       static_cast<off_t>(std::filesystem::file_size(Path)));
                     }},
        // Made read-only: its mode is changed for its own write, and back.
        TForeignCase{"made_read_only", [](const std::string& Path) { EXPECT_EQ(::chmod(Path.c_str(), 0444), 0); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
