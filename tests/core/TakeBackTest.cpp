// Undo and redo from the journal: every file the run wrote goes back to its
// exact bytes and mode; a file changed since in any way is left exactly as
// it is and named; a damaged run touches nothing.
#include "core/TakeBack.h"

#include "core/JournalHistory.h"
#include "JournaledRuns.h"
#include "tag/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;
using journaled::StateOf;
using journaled::StatesOf;
using journaled::TFileState;

// Updates files with a journal, then undoes and redoes the run through TakeBack and compares file
// states with snapshots. A snapshot has to be taken on the right side of Update or TakeBack, since
// it is the only record of what the files should return to. TakeBack picks its run from the
// journal folder, so consecutive calls move through the history, and TakeBackSummary turns a
// result into text. Other tests disturb a file or the journal between the update and the undo.
// This user id serves as a foreign owner and as the identity of an unprivileged child.
constexpr uid_t Nobody = 65534;

// Throws when there is no journal to open, which ends the calling test with the path in the
// message instead of dereferencing an empty result.
TJournalFolder FolderAt(const std::string& Path)
{
    auto folder = TJournalFolder::OpenAt(Path, false);
    if (!folder)
        throw std::runtime_error("no journal at " + Path);
    return std::move(*folder);
}

TEST(TakeBack, UndoPutsBackEveryFileAndRedoWritesItAgain)
{
    TempDir dir;
    const std::string journal = dir / "journal";
    const std::vector<std::string> paths = journaled::MakeFiles(dir);
    const std::vector<TFileState> before = StatesOf(paths);
    ASSERT_EQ(journaled::Update(journal, paths), "");
    const std::vector<TFileState> after = StatesOf(paths);
    // If the update had left a file's bytes alone, the comparison after the undo would pass
    // without proving anything, so the test stops here.
    for (std::size_t i = 0; i < paths.size(); ++i)
        ASSERT_NE(after[i].Bytes, before[i].Bytes) << paths[i];

    const TJournalFolder folder = FolderAt(journal);
    const TTakeBackResult undone = TakeBack(folder, TTakeBackWay::Undo);
    EXPECT_TRUE(undone.AllDone());
    EXPECT_EQ(undone.Done, paths.size());
    EXPECT_EQ(TakeBackSummary(undone, TTakeBackWay::Undo), "Undid the update of 5 files.");
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(StateOf(paths[i]) == before[i]) << paths[i] << " is not as before the update";

    const TTakeBackResult redone = TakeBack(folder, TTakeBackWay::Redo);
    EXPECT_TRUE(redone.AllDone());
    EXPECT_EQ(TakeBackSummary(redone, TTakeBackWay::Redo), "Redid the update of 5 files.");
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(StateOf(paths[i]) == after[i]) << paths[i] << " is not as after the update";

    // Nothing more to redo; the undo takes the same run again.
    EXPECT_EQ(TakeBackSummary(TakeBack(folder, TTakeBackWay::Redo), TTakeBackWay::Redo),
              "There is no undone update to redo.");
    // Undoing after a redo shows that the redo made the run available to undo again. The call
    // after it finds nothing, as this journal holds a single run.
    EXPECT_TRUE(TakeBack(folder, TTakeBackWay::Undo).AllDone());
    EXPECT_TRUE(StatesOf(paths) == before);
    EXPECT_EQ(TakeBackSummary(TakeBack(folder, TTakeBackWay::Undo), TTakeBackWay::Undo), "There is no update to undo.");
}

// An undo or redo stopped before its file K+1 leaves the K files it looked
// at as it leaves them and the others as they were, and says so in one line.
// It is not recorded as done: the next undo or redo takes the same run up
// again and finishes it. The caller is told of each file before it is
// touched: an undo goes from the last file back, a redo from the first on.
TEST(TakeBack, AStoppedUndoOrRedoKeepsWhatIsDoneAndIsTakenUpAgain)
{
    // With the five files of MakeFiles, the values of k stop the pass before the first file, in
    // the middle and before the last. k has to stay below the number of files, or the callback
    // would not get to refuse one.
    for (const TTakeBackWay way : {TTakeBackWay::Undo, TTakeBackWay::Redo})
        for (const std::size_t k : {0u, 2u, 4u}) {
            const bool undo = way == TTakeBackWay::Undo;
            SCOPED_TRACE(std::string(undo ? "undo" : "redo") + " stopped after " + std::to_string(k));
            TempDir dir;
            const std::string journal = dir / "journal";
            const std::vector<std::string> paths = journaled::MakeFiles(dir);
            const std::size_t count = paths.size();
            const std::vector<TFileState> before = StatesOf(paths);
            ASSERT_EQ(journaled::Update(journal, paths), "");
            const std::vector<TFileState> after = StatesOf(paths);
            const TJournalFolder folder = FolderAt(journal);
            // A redo needs an undone run, so that direction starts with a complete undo, which
            // brings the files back to the state in before.
            if (!undo) {
                ASSERT_TRUE(TakeBack(folder, TTakeBackWay::Undo).AllDone());
            }
            // from is the state the files are in when the pass starts and to the one it works
            // towards, so that the checks below serve both directions.
            const std::vector<TFileState>& from = undo ? after : before;
            const std::vector<TFileState>& to = undo ? before : after;

            std::vector<std::string> told;
            // Reached is the number of files already dealt with, and returning false stops the
            // pass before Path is touched. For k = 2 the callback runs with 0, 1 and 2: three
            // files are told, two are done.
            const TTakeBackResult stopped = TakeBack(
                folder, way, [&](std::size_t Reached, std::size_t Total, const std::string& Path) {
                    EXPECT_EQ(Reached, told.size());
                    EXPECT_EQ(Total, count);
                    told.push_back(Path);
                    return Reached < k;
                });
            EXPECT_TRUE(stopped.Stopped);
            EXPECT_FALSE(stopped.AllDone());
            EXPECT_EQ(stopped.Done, k);
            EXPECT_EQ(TakeBackSummary(stopped, way),
                      "Stopped after " + std::to_string(k) + " of " + std::to_string(count) + " files.");
            // One more than k, because the refused file was announced too. The loop below reads
            // told up to index k and relies on this.
            ASSERT_EQ(told.size(), k + 1);
            // With five files and k = 2, an undo tells paths 4, 3 and 2, and a redo tells paths 0,
            // 1 and 2.
            for (std::size_t j = 0; j <= k; ++j)
                EXPECT_EQ(told[j], paths[undo ? count - 1 - j : j]);
            for (std::size_t i = 0; i < count; ++i) {
                // The files already dealt with are the last k for an undo and the first k for a
                // redo: with five files and k = 2, indexes 3 and 4 or indexes 0 and 1.
                const bool reached = undo ? i >= count - k : i < k;
                EXPECT_TRUE(StateOf(paths[i]) == (reached ? to[i] : from[i])) << paths[i];
            }

            const TTakeBackResult again = TakeBack(folder, way);
            EXPECT_TRUE(again.AllDone());
            // The second pass counts the whole run, including the k files which the stopped pass
            // had already brought to their target. Finding them there is not taken for a change by
            // someone else.
            EXPECT_EQ(again.Done, count);
            EXPECT_TRUE(StatesOf(paths) == to);
        }
}

TEST(TakeBack, EachUndoTakesTheRunBeforeAndRedoGoesForwardAgain)
{
    TempDir dir;
    const std::string journal = dir / "journal";
    const std::string path = fixture::WriteMp3(dir / "song.mp3", 400, std::nullopt);
    // states[0] is the untouched file and states[i] the file after run i, which gives the loops
    // below their indexes.
    std::vector<TFileState> states = {StateOf(path)};
    for (const char* title : {"first", "second", "third"}) {
        ASSERT_EQ(journaled::Update(journal, {path}, journaled::NewValues(title)), "");
        states.push_back(StateOf(path));
    }
    const TJournalFolder folder = FolderAt(journal);
    // Undoing run 3 must lead to states[2], and so on down to states[0]; i + 1 is the number of
    // the run being undone.
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(TakeBack(folder, TTakeBackWay::Undo).AllDone());
        EXPECT_TRUE(StateOf(path) == states[static_cast<std::size_t>(i)]) << "after undoing run " << i + 1;
    }
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(TakeBack(folder, TTakeBackWay::Redo).AllDone());
        EXPECT_TRUE(StateOf(path) == states[static_cast<std::size_t>(i)]) << "after redoing run " << i;
    }
    // A new run after an undo ends what can be redone.
    ASSERT_TRUE(TakeBack(folder, TTakeBackWay::Undo).AllDone());
    // The run titled "third" has just been undone and could be redone until this update. Its bytes
    // were meant to follow the second run, and the file has now gone another way, so the redo must
    // find nothing.
    ASSERT_EQ(journaled::Update(journal, {path}, journaled::NewValues("fourth")), "");
    EXPECT_FALSE(TakeBack(folder, TTakeBackWay::Redo).Found);
}

TEST(TakeBack, AFileChangedSinceIsLeftExactlyAsItIsAndNamed)
{
    struct Case {
        const char* Name;
        std::function<void(const std::string& Path, const TempDir& Dir)> Change;
        bool Failed = false; // named among the files that could not be put back, not the changed ones
    };
    const std::vector<Case> cases = {
        {"appended to", [](const std::string& Path, const TempDir&) { WriteFile(Path, ReadFile(Path) + "more"); }},
        {"truncated", [](const std::string& Path, const TempDir&) { ASSERT_EQ(::truncate(Path.c_str(), 100), 0); }},
        {"tag rewritten",
         [](const std::string& Path, const TempDir&) {
             std::string bytes = ReadFile(Path);
             // The byte 100 from the end lies inside the trailer of 128 bytes, at its offset 28,
             // which is part of the title. The size stays the same, so this change shows only in
             // the content.
             bytes[bytes.size() - 100] = 'Z';
             WriteFile(Path, bytes);
         }},
        {"replaced by a copy",
         [](const std::string& Path, const TempDir& Dir) {
             // As programs save: a new file renamed over the old one.
             WriteFile(Dir / "new", ReadFile(Path));
             // The bytes are equal to what the update wrote, but the name now leads to a different
             // file. Comparing content alone would take it for the file the run wrote.
             std::filesystem::rename(Dir / "new", Path);
         }},
        {"now a link to a copy",
         [](const std::string& Path, const TempDir& Dir) {
             // The copy has the bytes the undo would look for, so following the link would end in
             // writing to a file the run did not write. Its content is checked after the undo.
             WriteFile(Dir / "copy", ReadFile(Path));
             std::filesystem::remove(Path);
             ASSERT_EQ(::symlink((Dir / "copy").c_str(), Path.c_str()), 0);
         }},
        {"now a folder",
         [](const std::string& Path, const TempDir&) {
             std::filesystem::remove(Path);
             ASSERT_EQ(::mkdir(Path.c_str(), 0700), 0);
         }},
        {"gone", [](const std::string& Path, const TempDir&) { std::filesystem::remove(Path); }},
        {"another user's",
         [](const std::string& Path, const TempDir&) {
             // A group of -1 leaves the group as it is, so only the owner changes. The content is
             // still what the update wrote, and the file is therefore expected under Failed and
             // not under Changed.
             ASSERT_EQ(::chown(Path.c_str(), Nobody, static_cast<gid_t>(-1)), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Failed && ::geteuid() != 0)
            continue; // only root can give a file away
        TempDir dir;
        const std::string journal = dir / "journal";
        const std::vector<std::string> paths = journaled::MakeFiles(dir);
        const std::vector<TFileState> before = StatesOf(paths);
        ASSERT_EQ(journaled::Update(journal, paths), "");
        const std::string victim = paths[0];
        c.Change(victim, dir);
        // The error_code overload reports a missing file as false instead of throwing. The call
        // follows links, so in the link case it is true and changed holds the content of the copy.
        std::error_code ec;
        const bool isFile = std::filesystem::is_regular_file(victim, ec);
        const std::string changed = isFile ? ReadFile(victim) : "";
        const std::string copyBefore = std::filesystem::exists(dir / "copy") ? ReadFile(dir / "copy") : "";

        const TTakeBackResult result = TakeBack(FolderAt(journal), TTakeBackWay::Undo);
        EXPECT_FALSE(result.AllDone());
        // One disturbed file does not hold up the rest: the others are still put back and counted.
        EXPECT_EQ(result.Done, paths.size() - 1);
        if (c.Failed) {
            ASSERT_EQ(result.Failed.size(), 1u);
            // rfind with position 0 matches only at the start, so this asks that the entry begin
            // with the path; a reason may follow it.
            EXPECT_EQ(result.Failed[0].rfind(victim, 0), 0u) << result.Failed[0];
        } else {
            // Comparing the whole vector also shows that no other file was named as changed.
            EXPECT_EQ(result.Changed, std::vector<std::string>{victim});
            EXPECT_NE(TakeBackSummary(result, TTakeBackWay::Undo)
                          .find("1 file had been changed since and was left as it is:\n" + victim),
                      std::string::npos)
                << TakeBackSummary(result, TTakeBackWay::Undo);
        }
        if (isFile) {
            EXPECT_TRUE(ReadFile(victim) == changed) << "the changed file was touched";
        }
        if (!copyBefore.empty()) {
            EXPECT_TRUE(ReadFile(dir / "copy") == copyBefore) << "the link's file was touched";
        }
        // Starts at 1 because paths[0] is the disturbed file, checked separately above.
        for (std::size_t i = 1; i < paths.size(); ++i)
            EXPECT_TRUE(StateOf(paths[i]) == before[i]) << paths[i];
    }
}

TEST(TakeBack, ADamagedRunTouchesNoFileAndTheNextUndoGoesOnToTheRunBefore)
{
    TempDir dir;
    const std::string journal = dir / "journal";
    const std::string first = fixture::WriteMp3(dir / "first.mp3", 300, std::nullopt);
    const std::string second = fixture::WriteMp3(dir / "second.mp3", 300, std::nullopt);
    const TFileState firstBefore = StateOf(first);
    ASSERT_EQ(journaled::Update(journal, {first}), "");
    ASSERT_EQ(journaled::Update(journal, {second}), "");
    const TFileState secondAfter = StateOf(second);
    const TJournalFolder folder = FolderAt(journal);
    // The newest run comes last in Runs(), so this is the journal file of the update of
    // second.mp3.
    const std::string damaged = journal + "/" + folder.Runs().back().Name;
    std::string bytes = ReadFile(damaged);
    // Flipping one bit in the middle keeps the length, so the damage cannot be noticed from a file
    // cut short; it has to show in the content.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
    WriteFile(damaged, bytes);
    ::chmod(damaged.c_str(), 0600);

    const TTakeBackResult result = TakeBack(folder, TTakeBackWay::Undo);
    EXPECT_TRUE(result.Damaged);
    EXPECT_FALSE(result.AllDone());
    EXPECT_NE(TakeBackSummary(result, TTakeBackWay::Undo).find("is damaged; its files were left as they are"),
              std::string::npos);
    // The state after the update must stay: a damaged journal may not be used even for a file that
    // is itself unchanged.
    EXPECT_TRUE(StateOf(second) == secondAfter);

    // The damaged run must not block the history. The second call passes over it and takes the run
    // of first.mp3.
    EXPECT_TRUE(TakeBack(folder, TTakeBackWay::Undo).AllDone());
    EXPECT_TRUE(StateOf(first) == firstBefore);
}

TEST(TakeBack, ASummaryNamesTheFirstTenFilesAndCountsTheRest)
{
    // The result is filled in by hand, with no journal or files, because the summary depends only
    // on these fields and the direction.
    TTakeBackResult result;
    result.Found = true;
    result.Done = 3;
    // Twelve entries are two more than the summary lists, so names 0 to 9 appear and "... and 2
    // more" stands for 10 and 11.
    for (int i = 0; i < 12; ++i)
        result.Changed.push_back("/music/" + std::to_string(i) + ".mp3");
    result.Failed.push_back("/music/x.mp3: belongs to another user");
    const std::string text = TakeBackSummary(result, TTakeBackWay::Undo);
    EXPECT_EQ(text.rfind("Undid the update of 3 files.\n\n12 files had been changed since and were left as they "
                         "are:\n/music/0.mp3\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("/music/9.mp3\n... and 2 more\n\n1 file could not be put back:\n/music/x.mp3: belongs to "
                        "another user"),
              std::string::npos)
        << text;
    // Number 10 is the first name beyond the limit, so it would be the one to appear if the list
    // were one entry too long.
    EXPECT_EQ(text.find("/music/10.mp3"), std::string::npos);
}

TEST(TakeBack, AFileTheUpdateFoundAlreadyTaggedAlikeIsNotTouchedNorJournaled)
{
    TempDir dir;
    const std::string journal = dir / "journal";
    const std::string path = fixture::WriteMp3(dir / "same.mp3", 300, std::nullopt);
    ASSERT_EQ(journaled::Update(journal, {path}), "");
    // With the file read-only, a needless write would first have to change its mode, which the
    // change time would give away even if the mode were put back.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // An old time, to see that no write reaches the file.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    const TFileState tagged = StateOf(path);
    const std::size_t runs = FolderAt(journal).Runs().size();
    struct stat was {};
    // Taken after chmod and utimensat, as both move the change time themselves. From here on only
    // the second update could alter it.
    ASSERT_EQ(::stat(path.c_str(), &was), 0);

    ASSERT_EQ(journaled::Update(journal, {path}), "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    // A mode changed and put back would show in the change time.
    EXPECT_EQ(st.st_ctim.tv_sec, was.st_ctim.tv_sec);
    EXPECT_EQ(st.st_ctim.tv_nsec, was.st_ctim.tv_nsec);
    EXPECT_TRUE(StateOf(path) == tagged);
    // An empty run in the journal would become the newest one, and the next undo would take it
    // instead of the run that wrote something.
    EXPECT_EQ(FolderAt(journal).Runs().size(), runs) << "a run that wrote nothing was journaled";
}

TEST(TakeBack, AJournalCutShortAnywhereChangesOnlyFilesItDescribesWhole)
{
    // The journal of a whole run, cut at every length, as a kill or a full
    // disk could leave it: an undo puts back the files whose records are
    // whole and touches no other.
    TempDir dir;
    const std::vector<std::string> paths = journaled::MakeFiles(dir);
    const std::vector<TFileState> before = StatesOf(paths);
    ASSERT_EQ(journaled::Update(dir / "journal", paths), "");
    const std::vector<TFileState> after = StatesOf(paths);
    const TJournalFolder whole = FolderAt(dir / "journal");
    const std::string name = whole.Runs().at(0).Name;
    const std::string bytes = ReadFile(dir / "journal/" + name);
    // The cut moves on in steps of 7 bytes, beginning with an empty journal file and staying below
    // the full length.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << bytes.size());
        // The files as the run left them, and the journal cut short.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ::chmod(paths[i].c_str(), 0600);
            // The file is made writable before this and gets its mode back afterwards, because the
            // run's files may be read-only. Both bytes and mode must be as the run left them, or
            // the undo would take the file for changed.
            WriteFile(paths[i], after[i].Bytes);
            ASSERT_EQ(::chmod(paths[i].c_str(), after[i].Mode), 0);
        }
        // Each cut gets a folder of its own, so that an undo recorded for one length has no effect
        // on the next.
        const std::string cutFolder = dir / ("cut" + std::to_string(cut));
        ASSERT_EQ(::mkdir(cutFolder.c_str(), 0700), 0);
        WriteFile(cutFolder + "/" + name, bytes.substr(0, cut));
        ASSERT_EQ(::chmod((cutFolder + "/" + name).c_str(), 0600), 0);
        // The same cut bytes are parsed here to learn how many files the journal still describes,
        // which gives the number to expect from the undo.
        const TJournalRun run = ParseRun(name, bytes.substr(0, cut));
        const TTakeBackResult result = TakeBack(FolderAt(cutFolder), TTakeBackWay::Undo);
        // A file whose record was lost is simply unknown to the undo, so it must not turn up as
        // changed or failed either.
        EXPECT_TRUE(result.Changed.empty() && result.Failed.empty()) << TakeBackSummary(result, TTakeBackWay::Undo);
        std::size_t described = 0;
        // A ModeOnly record does not count as a whole one, so its file is expected to stay as the
        // run left it. Records follow the order of paths, which is why a plain count is enough:
        // with two whole records, files 0 and 1 go back and the others stay.
        for (const TJournaledFile& file : run.Files)
            described += file.ModeOnly ? 0 : 1;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const TFileState now = StateOf(paths[i]);
            if (i < described)
                EXPECT_TRUE(now == before[i]) << paths[i] << " was not put back";
            else
                EXPECT_TRUE(now == after[i]) << paths[i] << " was changed without a whole record";
        }
        // A fault would most likely repeat at many lengths, so the loop ends with the first one
        // that fails.
        if (HasFailure())
            break;
    }
}

TEST(TakeBack, AUserWhoMayNotWriteAReadOnlyFileGetsItBackReadOnly)
{
    // Root may write any file; another user needs the read-only file's mode
    // window, as the update does. Run as nobody in a child process.
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root, to become another user";
    // The child reports through its exit code, with a different number for each step, because a
    // failed expectation inside it would not be recorded in the parent process.
    const int exit = RunInChild([] {
        // The group has to be changed first: once the user id is no longer root's, the process may
        // not change its group any more.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            return 10;
        // Created after the change of user, so the folder, the files and the journal belong to
        // nobody, and root's rights play no part in what follows.
        TempDir dir;
        const std::vector<std::string> paths = journaled::MakeFiles(dir);
        const std::vector<TFileState> before = StatesOf(paths);
        if (!journaled::Update(dir / "journal", paths).empty())
            return 11;
        const std::vector<TFileState> after = StatesOf(paths);
        const TJournalFolder folder = FolderAt(dir / "journal");
        // The undo has to succeed and also give back the exact states, modes included. If it does
        // not, the child stops here, since a redo on top of it would say nothing.
        if (!TakeBack(folder, TTakeBackWay::Undo).AllDone() || StatesOf(paths) != before)
            return 12;
        if (!TakeBack(folder, TTakeBackWay::Redo).AllDone() || StatesOf(paths) != after)
            return 13;
        return 0;
    });
    EXPECT_EQ(exit, 0) << "10: no other user, 11: the update failed, 12: the undo, 13: the redo";
}

} // namespace
