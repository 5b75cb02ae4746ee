// The playlist readers and the update run with a prefetch pool warming the
// tails ahead of them: the same files, captions, reports, errors and bytes
// as without one, whatever the entries name.
#include "core/Playlists.h"
#include "core/TagUpdate.h"

#include "platform/system/TailPrefetch.h"
#include "support/EntryFolder.h"
#include "support/Fixture.h"
#include "support/HeldHere.h"
#include "support/ListedNow.h"
#include "support/NewRowValues.h"
#include "tag/ID3TagV1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Names the pool has finished, for tests that wait for one.
class TFinished {
public:
    void Add(const std::string& Path, TPrefetchOutcome Outcome)
    {
        const std::lock_guard Guard(FLock);
        FDone.emplace_back(Path, Outcome);
        FChanged.notify_all();
    }
    TPrefetchOutcome WaitFor(const std::string& Path)
    {
        std::unique_lock Guard(FLock);
        std::optional<TPrefetchOutcome> Found;
        FChanged.wait(Guard, [&] {
            for (const auto& [Done, Outcome] : FDone)
                if (Done == Path)
                    Found = Outcome;
            return Found.has_value();
        });
        return *Found;
    }
    bool Has(const std::string& Path)
    {
        const std::lock_guard Guard(FLock);
        return std::any_of(FDone.begin(), FDone.end(), [&](const auto& Done) { return Done.first == Path; });
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::pair<std::string, TPrefetchOutcome>> FDone;
};

TTailPrefetch::TOptions Reporting(TFinished& Finished)
{
    TTailPrefetch::TOptions Options;
    Options.Done = [&Finished](const std::string& Path, TPrefetchOutcome Outcome) { Finished.Add(Path, Outcome); };
    return Options;
}

struct TPlaylistCase {
    const char* Name;
    bool Pls;
    std::vector<std::string> Entries; // "many" stands for the many songs
    bool LockOne = false;
};

void PrintTo(const TPlaylistCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::string PlaylistText(const TPlaylistCase& Case)
{
    const std::vector<std::string> Entries = TEntryFolder::Names(Case.Entries);
    std::string Text = Case.Pls ? "[playlist]\n" : "#EXTM3U\n";
    for (std::size_t i = 0; i < Entries.size(); ++i)
        Text += Case.Pls ? "File" + std::to_string(i + 1) + "=" + Entries[i] + "\n"
                         : "#EXTINF:1,x\n" + Entries[i] + "\n";
    if (Case.Pls)
        Text += "NumberOfEntries=" + std::to_string(Entries.size()) + "\n";
    return Text;
}

// What one read of a playlist came to.
struct TRead {
    std::vector<std::string> Paths, Captions;
    std::string Error; // the error that ended the read, if any
    int FifoOpens = 0; // IN_OPEN events of the FIFO seen while reading

    bool operator==(const TRead&) const = default;
};

// Reads the case's playlist in a fresh folder, with a pool of its own or
// without one; the FIFO's opens are counted once the pool has stopped.
TRead ReadPlaylist(const TPlaylistCase& Case, bool Prefetch)
{
    TEntryFolder Folder;
    if (Case.LockOne)
        Folder.Lock();
    const std::string Path = Folder.Dir / (Case.Pls ? "list.pls" : "list.m3u");
    fixture::WriteFile(Path, PlaylistText(Case));
    const int Watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closes too, so that two opens in a row are not told as one event.
    EXPECT_GE(::inotify_add_watch(Watch, (Folder.Dir / "fifo.mp3").c_str(), IN_OPEN | IN_CLOSE), 0);

    TRead Read;
    const auto List = [&](const TFileEntry& Entry) {
        // Relative to the folder, which differs between the runs.
        Read.Paths.push_back(Entry.Path.substr(Folder.Dir.Path().size()));
        Read.Captions.push_back(Entry.Caption);
    };
    {
        std::optional<TTailPrefetch> Pool;
        if (Prefetch)
            Pool.emplace();
        try {
            if (Case.Pls)
                TPLSPlaylist(Path).ForEachFile(List, Pool ? &*Pool : nullptr);
            else
                TM3UPlaylist(Path).ForEachFile(List, Pool ? &*Pool : nullptr);
        } catch (const std::exception& Error) {
            Read.Error = Folder.Relative(Error.what());
        }
    }
    alignas(inotify_event) char Events[4096];
    for (ssize_t Got; (Got = ::read(Watch, Events, sizeof Events)) > 0;)
        for (ssize_t At = 0; At < Got; At += static_cast<ssize_t>(sizeof(inotify_event))) {
            // No name follows an event on the watched file itself.
            inotify_event Event;
            std::memcpy(&Event, Events + At, sizeof Event);
            Read.FifoOpens += (Event.mask & IN_OPEN) != 0;
        }
    ::close(Watch);
    return Read;
}

class PrefetchedPlaylist : public ::testing::TestWithParam<TPlaylistCase> {};

TEST_P(PrefetchedPlaylist, ListsTheSameFilesAndErrorsAsWithoutAPool)
{
    const TRead Without = ReadPlaylist(GetParam(), false);
    const TRead With = ReadPlaylist(GetParam(), true);
    EXPECT_EQ(With.Paths, Without.Paths);
    EXPECT_EQ(With.Captions, Without.Captions);
    EXPECT_EQ(With.Error, Without.Error);
    // The reader's own open of the FIFO (it opens without waiting and finds
    // no regular file) is the only one: the pool never opens it.
    EXPECT_EQ(With.FifoOpens, Without.FifoOpens);
    EXPECT_FALSE(Without.Paths.empty() && Without.Error.empty()); // the case reads something
}

const std::vector<std::string> EveryKind = {"a.mp3", "missing.mp3", "fifo.mp3",      "folder.mp3", "b.mp3",
                                            "many",  "a.mp3",       "/dev/null.mp3", "sub/x.mp3"};
const std::vector<std::string> LockedAfterMany = {"a.mp3", "fifo.mp3", "many", "locked.mp3", "b.mp3"};

INSTANTIATE_TEST_SUITE_P(
    Entries, PrefetchedPlaylist,
    ::testing::Values(TPlaylistCase{"m3u_every_kind", false, EveryKind},
                      TPlaylistCase{"pls_every_kind", true, EveryKind},
                      TPlaylistCase{"m3u_locked_after_many", false, LockedAfterMany, true},
                      TPlaylistCase{"pls_locked_after_many", true, LockedAfterMany, true},
                      TPlaylistCase{"m3u_locked_first", false, {"locked.mp3", "a.mp3", "many"}, true},
                      TPlaylistCase{"pls_missing_and_fifo", true, {"missing.mp3", "fifo.mp3", "b.mp3"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PrefetchedPlaylist, ReadsAFileAsItIsWhenItChangedAfterItsPrefetch)
{
    fixture::TempDir Dir;
    fixture::Trailer Tag;
    Tag.Artist = "Before";
    Tag.Title = "One";
    fixture::WriteMp3(Dir / "1.mp3", 500, Tag);
    Tag.Title = "Two";
    fixture::WriteMp3(Dir / "2.mp3", 500, Tag);
    const std::string Playlist = Dir / "list.m3u";
    fixture::WriteFile(Playlist, "#EXTM3U\n#\n1.mp3\n#\n2.mp3\n");

    TFinished Finished;
    TTailPrefetch Pool(Reporting(Finished));
    std::vector<std::string> Captions;
    TM3UPlaylist(Playlist).ForEachFile(
        [&](const TFileEntry& Entry) {
            Captions.push_back(Entry.Caption);
            if (Entry.Path != Dir / "1.mp3")
                return;
            // The second file's tail is in memory now; then it changes.
            EXPECT_NE(Finished.WaitFor(Dir / "2.mp3"), TPrefetchOutcome::Skipped);
            Tag.Artist = "After";
            fixture::WriteMp3(Dir / "2.mp3", 700, Tag);
        },
        &Pool);
    EXPECT_EQ(Captions, (std::vector<std::string>{"Before - One", "After - Two"}));
}

// Entries that name existing files other than MP3 files are neither listed
// nor handed to the pool: a playlist from elsewhere gets no tail of
// "../.bashrc" read. On one pool thread the names are taken in the order
// offered, so the song's finish comes after the notes' if they were offered.
TEST(PrefetchedPlaylist, HandsOnlyMp3FilesToThePool)
{
    for (const bool Pls : {false, true}) {
        fixture::TempDir Dir;
        fixture::WriteMp3(Dir / "song.mp3", 500, fixture::Trailer{});
        fixture::WriteFile(Dir / "notes.txt", std::string(500, 'x'));
        const std::string Playlist = Dir / (Pls ? "list.pls" : "list.m3u");
        fixture::WriteFile(Playlist,
                           Pls ? "[playlist]\nFile1=notes.txt\nFile2=song.mp3\nNumberOfEntries=2\n"
                               : "#EXTM3U\nnotes.txt\nsong.mp3\n");
        TFinished Finished;
        TTailPrefetch::TOptions Options = Reporting(Finished);
        Options.Threads = 1;
        TTailPrefetch Pool(std::move(Options));
        std::vector<std::string> Listed;
        const TListFile List = [&](const TFileEntry& Entry) {
            Listed.push_back(Entry.Path);
            EXPECT_NE(Finished.WaitFor(Entry.Path), TPrefetchOutcome::Skipped);
        };
        if (Pls)
            TPLSPlaylist(Playlist).ForEachFile(List, &Pool);
        else
            TM3UPlaylist(Playlist).ForEachFile(List, &Pool);
        EXPECT_EQ(Listed, std::vector<std::string>{Dir / "song.mp3"}) << Pls;
        EXPECT_FALSE(Finished.Has(Dir / "notes.txt")) << Pls;
    }
}

// What one update run came to: its reports, its error, and every file's bytes.
struct TUpdateRun {
    std::vector<std::string> Reports;
    std::string Error;
    std::vector<std::string> Bytes;

    bool operator==(const TUpdateRun&) const = default;
};

TUpdateRun UpdateAll(const std::vector<std::string>& Names, bool LockOne, TTailPrefetch* Pool)
{
    TEntryFolder Folder;
    if (LockOne)
        Folder.Lock();
    const std::vector<std::string> Paths = Folder.Paths(Names);
    TUpdateRun Run;
    try {
        UpdateFiles(
            NewRowValues(), ListedNow(Paths), EntryItself,
            [&](const TFileEntry&, const std::string& Path, const TFileUpdate& Result) {
                Run.Reports.push_back(Path.substr(Folder.Dir.Path().size()) + " " +
                                      (Result.Outcome == TUpdateOutcome::Updated ? Result.Caption : "not updated"));
            },
            Pool);
    } catch (const std::exception& Error) {
        Run.Error = Folder.Relative(Error.what());
    }
    for (const std::string& Path : Paths)
        if (std::filesystem::is_regular_file(Path))
            Run.Bytes.push_back(fixture::ReadFile(Path));
    return Run;
}

struct TUpdateCase {
    const char* Name;
    std::vector<std::string> Files;
    bool LockOne = false;
};

void PrintTo(const TUpdateCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PrefetchedUpdate : public ::testing::TestWithParam<TUpdateCase> {};

TEST_P(PrefetchedUpdate, WritesTheSameBytesAndReportsAsWithoutAPool)
{
    const TUpdateRun Without = UpdateAll(GetParam().Files, GetParam().LockOne, nullptr);
    TUpdateRun With;
    {
        TTailPrefetch Pool;
        With = UpdateAll(GetParam().Files, GetParam().LockOne, &Pool);
    }
    EXPECT_EQ(With.Reports, Without.Reports);
    EXPECT_EQ(With.Error, Without.Error);
    EXPECT_EQ(With.Bytes, Without.Bytes);
    EXPECT_FALSE(Without.Reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefetchedUpdate,
    ::testing::Values(TUpdateCase{"every_kind", {"a.mp3", "missing.mp3", "fifo.mp3", "b.mp3", "many", "a.mp3"}},
                      TUpdateCase{"locked_after_many", {"b.mp3", "many", "locked.mp3", "a.mp3"}, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The update's own work ahead (the read of the tag, the write's opens) is
// done on the pool for the files after the one whose turn it is; a file
// that changes after that is written as it is at its turn.
TEST(PrefetchedUpdate, WritesIntoAFileAsItIsWhenItChangedAfterItsWorkAhead)
{
    fixture::TempDir Dir;
    const std::vector<std::string> Paths = {fixture::WriteMp3(Dir / "1.mp3", 500, std::nullopt),
                                            fixture::WriteMp3(Dir / "2.mp3", 500, std::nullopt)};
    TTailPrefetch Pool;
    UpdateFiles(
        NewRowValues(), ListedNow(Paths), EntryItself,
        [&](const TFileEntry&, const std::string& Path, const TFileUpdate&) {
            if (Path != Paths[0])
                return;
            // The second file was read, and opened for its write, ahead;
            // then it grows a tag of its own, which the update overwrites
            // in place.
            EXPECT_TRUE(OpenedAheadForWriting({Paths[1]}));
            fixture::Trailer Tag;
            Tag.Title = "Own";
            fixture::WriteMp3(Paths[1], 500, Tag);
        },
        &Pool);
    EXPECT_EQ(fixture::ReadFile(Paths[1]).size(), 500u + 128u); // overwritten, not appended
    EXPECT_EQ(fixture::ReadFile(Paths[0]).size(), 500u + 128u);
}

} // namespace
