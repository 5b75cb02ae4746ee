// The journal's folder and files: made for the user alone, never reached
// through a link, refused when another user owns them or others may use them,
// and kept to the last runs.
#include "core/JournalFolder.h"

#include "core/RunJournal.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fixture::ModeOf;
using fixture::TempDir;

// Nobody's user id, for files of another user (the tests run as root in CI).
constexpr uid_t Nobody = 65534;

// A record for the journal alone: no test in these cases makes a file at Path, so the sizes and
// bytes here need only agree with each other. The old tail is 128 bytes, the whole of OldSize.
TJournaledFile OneFile(const std::string& Path)
{
    TJournaledFile f;
    f.Path = Path;
    f.ModeOnly = false;
    f.OldSize = 128;
    f.OldTail = std::string(128, 'o');
    // 3 bytes of "TAG" and 125 of filling make 128, the same as NewSize.
    f.NewTrailer = "TAG" + std::string(125, 'n');
    f.NewSize = 128;
    return f;
}

// Goes through one run in the order an update does: each write is recorded before its outcome is,
// and Finish comes last. The folder comes into being with the first RecordWrite, so with Files at
// 0 nothing would be left on disk.
void RecordOneRun(const std::string& Folder, std::size_t Files = 1)
{
    TRunJournal journal(Folder);
    for (std::size_t i = 0; i < Files; ++i) {
        journal.RecordWrite(OneFile("/music/" + std::to_string(i) + ".mp3"));
        journal.Written(true, 128);
    }
    journal.Finish();
}

TEST(JournalFolder, IsMadeForTheUserAloneWithItsFoldersAbove)
{
    TempDir dir;
    // None of the three levels exists yet, so recording has to make them all.
    const std::string folder = dir / "state/deeper/larkspur";
    RecordOneRun(folder);
    // A new folder can inherit the set-group-ID bit from its parent; the mask 0777 keeps that out
    // of the comparison. The run file below is compared with 07777, so there a special bit would
    // fail the test.
    EXPECT_EQ(ModeOf(dir / "state") & 0777, 0700u);
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
    // With false the folder is not made here, so finding it shows that the run made it.
    const auto opened = TJournalFolder::OpenAt(folder, false);
    ASSERT_TRUE(opened);
    const auto runs = opened->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(ModeOf(folder + "/" + runs[0].Name) & 07777, 0600u);
}

TEST(JournalFolder, TheEnvironmentNamesTheFolder)
{
    const char* oldState = std::getenv("XDG_STATE_HOME");
    // The value is copied because the setenv below may invalidate the pointer from getenv. After
    // this, oldState only tells whether the variable was set at all.
    const std::string keep = oldState ? oldState : "";
    ::setenv("XDG_STATE_HOME", "/some/state", 1);
    EXPECT_EQ(JournalFolderPath(), "/some/state/larkspur");
    ::setenv("XDG_STATE_HOME", "relative/state", 1); // to be ignored
    // HOME may be unset, and a std::string must not be built from a null pointer.
    const char* home = std::getenv("HOME");
    EXPECT_EQ(JournalFolderPath(), std::string(home ? home : "") + "/.local/state/larkspur");
    // The environment belongs to the whole test process, so it is put back for later tests. A
    // variable that was unset is removed again, since set to empty is a different state.
    if (oldState)
        ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

TEST(JournalFolder, AMissingFolderIsNothingWhenNotToBeMade)
{
    TempDir dir;
    // Absence gives an empty result and no exception; an EJournalError would fail the test here.
    EXPECT_FALSE(TJournalFolder::OpenAt(dir / "none", false));
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST(JournalFolder, AFolderThatIsALinkOrNotTheUsersOrOpenToOthersIsRefused)
{
    // Spoil puts something unfit at Folder, which does not exist before. Elsewhere is an empty
    // folder that has to stay empty, and Says is a piece of the error's text that names the
    // reason.
    struct Case {
        const char* Name;
        void (*Spoil)(const std::string& Folder, const std::string& Elsewhere);
        const char* Says;
    };
    const Case cases[] = {
        {"a link to a folder",
         [](const std::string& Folder, const std::string& Elsewhere) {
             ASSERT_EQ(::symlink(Elsewhere.c_str(), Folder.c_str()), 0);
         },
         "is a link"},
        {"open to others",
         [](const std::string& Folder, const std::string&) { ASSERT_EQ(::mkdir(Folder.c_str(), 0755), 0); },
         "Others may use"},
        {"another user's",
         [](const std::string& Folder, const std::string&) {
             ASSERT_EQ(::mkdir(Folder.c_str(), 0700), 0);
             // The mode is already 0700, so the owner is the only thing wrong. A group of -1
             // leaves the group as it is.
             ASSERT_EQ(::chown(Folder.c_str(), ::geteuid() == 0 ? Nobody : 0, static_cast<gid_t>(-1)), 0);
         },
         "belongs to another user"},
        {"a file", [](const std::string& Folder, const std::string&) { fixture::WriteFile(Folder, "x"); },
         "Cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (::geteuid() != 0 && std::string(c.Name) == "another user's")
            continue; // only root can give a folder away
        TempDir dir;
        // Mode 0700 makes this folder fit for a journal in itself, so in the first case only the
        // link can be the reason for the refusal.
        ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0700), 0);
        c.Spoil(dir / "larkspur", dir / "elsewhere");
        // Being allowed to make the folder must not lead to replacing or mending what already
        // stands there.
        for (bool make : {false, true}) {
            try {
                TJournalFolder::OpenAt(dir / "larkspur", make);
                ADD_FAILURE() << "opened";
            } catch (const EJournalError& error) {
                // The reason is checked as well as the type, as every refusal throws the same
                // EJournalError.
                EXPECT_NE(std::string(error.what()).find(c.Says), std::string::npos) << error.what();
                EXPECT_NE(std::string(error.what()).find(dir / "larkspur"), std::string::npos) << error.what();
            }
        }
        // And an update journaled there stops before its first file.
        TRunJournal journal(dir / "larkspur");
        // The constructor stands outside the check, so it must not throw: the refusal comes with
        // the first record, before any write to a music file.
        EXPECT_THROW(journal.RecordWrite(OneFile("/music/a.mp3")), EJournalError);
        // In the link case this shows that nothing was written through the link.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
    }
}

TEST(JournalFolder, RunFilesThatAreLinksOrNotTheUsersAreNeverRead)
{
    TempDir dir;
    const std::string folder = dir / "larkspur";
    RecordOneRun(folder);
    const auto opened = TJournalFolder::OpenAt(folder, false);
    ASSERT_TRUE(opened);
    const std::string real = opened->Runs().at(0).Name;
    const std::string secret = dir / "secret";
    fixture::WriteFile(secret, "not a journal");
    const std::string link = "run-00000000000000000009-1.journal";
    ASSERT_EQ(::symlink(secret.c_str(), (folder + "/" + link).c_str()), 0);
    EXPECT_THROW(opened->ReadRun(link), EJournalError);
    // Appending through the link would change a file outside the folder, so the target's content
    // is compared afterwards.
    EXPECT_THROW(opened->AppendToRun(link, 0, "x"), EJournalError);
    EXPECT_EQ(fixture::ReadFile(secret), "not a journal");
    // A link is not even listed as a run.
    EXPECT_EQ(opened->Runs().size(), 1u);

    // Now the real run file, with only its mode changed: the group and others may read it.
    ASSERT_EQ(::chmod((folder + "/" + real).c_str(), 0644), 0);
    EXPECT_THROW(opened->ReadRun(real), EJournalError);
    if (::geteuid() == 0) {
        // The mode is put right first, so that the foreign owner alone causes the next refusal.
        ASSERT_EQ(::chmod((folder + "/" + real).c_str(), 0600), 0);
        ASSERT_EQ(::chown((folder + "/" + real).c_str(), Nobody, static_cast<gid_t>(-1)), 0);
        EXPECT_THROW(opened->ReadRun(real), EJournalError);
    }
}

TEST(JournalFolder, KeepsTheLastTwentyRunsAndDropsOlderOnesWhole)
{
    TempDir dir;
    const std::string folder = dir / "larkspur";
    // Prune is not called in this test: runs beyond JournalMaxRuns must go while later ones are
    // recorded.
    for (int i = 0; i < 23; ++i)
        RecordOneRun(folder, 2);
    const auto opened = TJournalFolder::OpenAt(folder, false);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Runs().size(), JournalMaxRuns);
}

TEST(JournalFolder, KeepsFewerRunsWhenTheyWouldTakeMoreThanTheLimit)
{
    TempDir dir;
    const std::string folder = dir / "larkspur";
    RecordOneRun(folder);
    const auto opened = TJournalFolder::OpenAt(folder, false);
    ASSERT_TRUE(opened);
    const std::string oldest = opened->Runs().at(0).Name;
    // Three runs of 30 MiB each (made large by hand): the newest two stay.
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        RecordOneRun(folder);
        // Runs are listed oldest first, so the one just recorded is at the back.
        names.push_back(opened->Runs().back().Name);
        // truncate lengthens the file with a hole, so it has the size without 30 MiB being
        // written.
        ASSERT_EQ(::truncate((folder + "/" + names.back()).c_str(), 30LL << 20), 0);
    }
    // Counted from the newest, the sizes add up to 30, 60 and 90 MiB; the third goes over the
    // limit. The small run recorded first is older still and must be gone too.
    opened->Prune();
    const auto runs = opened->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Name, names[1]);
    EXPECT_EQ(runs[1].Name, names[2]);
    // The newest stays even alone above the limit.
    ASSERT_EQ(::truncate((folder + "/" + names[2]).c_str(), 70LL << 20), 0);
    // 70 MiB for the newest and 30 for the one before make 100, so the older one goes.
    opened->Prune();
    ASSERT_EQ(opened->Runs().size(), 1u);
    EXPECT_EQ(opened->Runs()[0].Name, names[2]);
}

TEST(JournalFolder, ARunThatWritesNothingLeavesNoFile)
{
    TempDir dir;
    {
        // The scope ends the journal's life before the check, so neither Finish nor the destructor
        // may leave anything behind.
        TRunJournal journal(dir / "larkspur");
        journal.Finish();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "larkspur"));
}

} // namespace
