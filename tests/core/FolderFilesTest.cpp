// The walk behind the load menu's "Directory" entry, over small trees of
// files, folders, links and special files made in a temporary folder.
#include "core/FolderFiles.h"

#include "support/Fixture.h"
#include "tag/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class TMake { File, Folder, Link, Fifo, Socket };

struct TTreeEntry {
    std::string Name; // relative to the tree
    TMake Make;
    std::string Target = {}; // of a link, as written into it
};

void Make(const std::string& Path, const TTreeEntry& Entry)
{
    switch (Entry.Make) {
    case TMake::File: fixture::WriteFile(Path, "x"); break;
    case TMake::Folder: fs::create_directory(Path); break;
    case TMake::Link: fs::create_symlink(Entry.Target, Path); break;
    case TMake::Fifo: ASSERT_EQ(::mkfifo(Path.c_str(), 0644), 0) << Path; break;
    case TMake::Socket: {
        const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(Fd, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        ASSERT_LT(Path.size(), sizeof Address.sun_path);
        Path.copy(Address.sun_path, Path.size());
        EXPECT_EQ(::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0) << Path;
        ::close(Fd); // the socket file stays
        break;
    }
    }
}

// The walk's results with the tree's path and "/" taken off.
std::vector<std::string> Relative(const fixture::TempDir& Tree, const std::vector<std::string>& Files)
{
    std::vector<std::string> Names;
    for (const std::string& File : Files) {
        EXPECT_TRUE(File.starts_with(Tree.Path() + "/")) << File;
        Names.push_back(File.substr(Tree.Path().size() + 1));
    }
    return Names;
}

class FolderFiles : public ::testing::Test {
protected:
    void Build(const std::vector<TTreeEntry>& Entries)
    {
        for (const TTreeEntry& Entry : Entries)
            Make(Tree / Entry.Name, Entry);
    }

    fixture::TempDir Tree;
    fixture::TempDir Outside;
};

// Top-level entries of the tree below, with how the walk takes each.
struct TEntryCase {
    TTreeEntry Entry;
    TFolderEntry Kind;
};

std::vector<TEntryCase> TopEntries(const std::string& OutsideFile)
{
    return {
        {{"a.mp3", TMake::File}, TFolderEntry::Mp3File},
        {{"B.MP3", TMake::File}, TFolderEntry::Mp3File},
        {{"c.Mp3", TMake::File}, TFolderEntry::Mp3File},
        {{"z.mp3", TMake::File}, TFolderEntry::Mp3File},
        {{"a-b.mp3", TMake::File}, TFolderEntry::Mp3File},
        {{"\xE9t\xE9.mp3", TMake::File}, TFolderEntry::Mp3File}, // Latin-1, not UTF-8
        {{"notes.txt", TMake::File}, TFolderEntry::Skipped},
        {{"song.mp3.txt", TMake::File}, TFolderEntry::Skipped},
        {{"tail.mp3 ", TMake::File}, TFolderEntry::Skipped},
        {{"mp3", TMake::File}, TFolderEntry::Skipped},
        {{"a", TMake::Folder}, TFolderEntry::Subfolder},
        {{"folder.mp3", TMake::Folder}, TFolderEntry::Subfolder},
        {{"link-to-file.mp3", TMake::Link, "a.mp3"}, TFolderEntry::Mp3File},
        {{"link-to-outside.mp3", TMake::Link, OutsideFile}, TFolderEntry::Mp3File},
        {{"link-to-file.txt", TMake::Link, "a.mp3"}, TFolderEntry::Skipped},
        // A link is listed only when the file it leads to is named ".mp3" too.
        {{"link-to-text.mp3", TMake::Link, "notes.txt"}, TFolderEntry::Skipped},
        {{"link-to-folder", TMake::Link, "a"}, TFolderEntry::Skipped},
        {{"linked-folder.mp3", TMake::Link, "folder.mp3"}, TFolderEntry::Skipped},
        {{"loop", TMake::Link, "."}, TFolderEntry::Skipped},
        {{"dangling.mp3", TMake::Link, "missing.mp3"}, TFolderEntry::Skipped},
        {{"null.mp3", TMake::Link, "/dev/null"}, TFolderEntry::Skipped},
        {{"fifo.mp3", TMake::Fifo}, TFolderEntry::Skipped},
        {{"socket.mp3", TMake::Socket}, TFolderEntry::Skipped},
    };
}

const std::vector<TTreeEntry> Below = {
    {"a/b.mp3", TMake::File},
    {"a/deeper", TMake::Folder},
    {"a/deeper/c.mp3", TMake::File},
    {"a/deeper/empty", TMake::Folder},
    {"a/deeper/fifo.MP3", TMake::Fifo},
    {"a/up.mp3", TMake::Link, "../a.mp3"},
    {"folder.mp3/inside.mp3", TMake::File},
};

TEST_F(FolderFiles, ListsRegularMp3FilesAndLinksToThemInByteOrderOfTheWholePath)
{
    fixture::WriteFile(Outside / "elsewhere.mp3", "x");
    for (const TEntryCase& Case : TopEntries(Outside / "elsewhere.mp3"))
        Build({Case.Entry});
    Build(Below);

    // '-' (2D) < '.' (2E) < '/' (2F); upper case before lower; 0xE9 last.
    const std::vector<std::string> Expected = {
        "B.MP3",
        "a-b.mp3",
        "a.mp3",
        "a/b.mp3",
        "a/deeper/c.mp3",
        "a/up.mp3",
        "c.Mp3",
        "folder.mp3/inside.mp3",
        "link-to-file.mp3",
        "link-to-outside.mp3",
        "z.mp3",
        "\xE9t\xE9.mp3",
    };
    EXPECT_EQ(Relative(Tree, FolderMp3Files(Tree.Path())), Expected);
}

// Every kind of entry is taken alike from the type the folder reports and,
// where a file system reports none, from the file system itself.
TEST_F(FolderFiles, AnEntryOfUnknownTypeIsTakenAsItsRealTypeIs)
{
    fixture::WriteFile(Outside / "elsewhere.mp3", "x");
    const std::vector<TEntryCase> Cases = TopEntries(Outside / "elsewhere.mp3");
    for (const TEntryCase& Case : Cases)
        Build({Case.Entry});

    DIR* Folder = ::opendir(Tree.Path().c_str());
    ASSERT_NE(Folder, nullptr);
    std::set<std::string> Seen;
    while (const dirent* Entry = ::readdir(Folder)) {
        const auto Case = std::find_if(Cases.begin(), Cases.end(),
                                       [&](const TEntryCase& c) { return c.Entry.Name == Entry->d_name; });
        if (Case == Cases.end())
            continue; // "." and ".."
        SCOPED_TRACE(Case->Entry.Name);
        Seen.insert(Case->Entry.Name);
        EXPECT_NE(Entry->d_type, DT_UNKNOWN); // else the first check would be the second
        EXPECT_EQ(FolderEntryKind(::dirfd(Folder), Entry->d_name, Entry->d_type), Case->Kind);
        EXPECT_EQ(FolderEntryKind(::dirfd(Folder), Entry->d_name, DT_UNKNOWN), Case->Kind);
    }
    ::closedir(Folder);
    EXPECT_EQ(Seen.size(), Cases.size());
}

TEST_F(FolderFiles, AnEntryGoneSinceTheFolderWasReadIsSkipped)
{
    const int Fd = ::open(Tree.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    for (unsigned char Type : {DT_UNKNOWN, DT_LNK})
        EXPECT_EQ(FolderEntryKind(Fd, "gone.mp3", Type), TFolderEntry::Skipped) << int(Type);
    ::close(Fd);
}

// How the folder itself may be named.
TEST_F(FolderFiles, TheChosenFolderAsItIsNamed)
{
    Build({{"sub", TMake::Folder}, {"sub/a.mp3", TMake::File}, {"file.mp3", TMake::File}});
    fs::create_directory_symlink(Tree / "sub", Outside / "chosen");
    const struct {
        std::string Folder;
        std::vector<std::string> Expected;
    } Cases[] = {
        {Tree / "sub", {Tree / "sub/a.mp3"}},
        {Tree / "sub/", {Tree / "sub/a.mp3"}},              // no "//"
        {Tree / "sub/../sub", {Tree / "sub/../sub/a.mp3"}}, // as given, nothing resolved
        {Outside / "chosen", {Outside / "chosen/a.mp3"}},   // a link chosen is followed
        {Tree / "missing", {}},
        {Tree / "file.mp3", {}},
        {"", {}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Folder);
        EXPECT_EQ(FolderMp3Files(c.Folder), c.Expected);
    }
}

enum class TWalker { Plain, OnItsThread };

// The files a walk finds, one after another.
std::vector<std::string> Walked(const std::string& Folder, TWalker Walker)
{
    if (Walker == TWalker::Plain)
        return FolderMp3Files(Folder);
    std::vector<std::string> Files, Run;
    TFolderWalk Walk(Folder);
    while (Walk.Next(Run))
        Files.insert(Files.end(), Run.begin(), Run.end());
    return Files;
}

// The walk in a forked child, for what must not touch the test process (a
// changed user, a lower limit of open files): Prepare runs first and gives
// false when it failed. Gives the child's exit code (0 when all went well)
// and the files found, one per line, which the child writes into the file
// Output (a pipe would fill up before the parent reads it).
template <class F>
std::pair<int, std::string> WalkInChild(const std::string& Folder, const std::string& Output, F Prepare,
                                        TWalker Walker = TWalker::Plain)
{
    const int Code = RunInChild([&] {
        // Opened first, while the child may still make it.
        const int Fd = ::open(Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (Fd < 0 || !Prepare())
            return 2;
        std::string Joined;
        for (const std::string& File : Walked(Folder, Walker))
            Joined += File + '\n';
        const bool Written = ::write(Fd, Joined.data(), Joined.size()) == static_cast<ssize_t>(Joined.size());
        return Written && ::close(Fd) == 0 ? 0 : 3;
    });
    return {Code, Code == 0 ? fixture::ReadFile(Output) : std::string()};
}

// Folders the user may not read or enter are left out and the walk goes on.
// Root reads every folder, so as root the walk runs as "nobody" in a child.
TEST_F(FolderFiles, FoldersThatCannotBeReadAreLeftOut)
{
    Build({{"a.mp3", TMake::File},
           {"closed", TMake::Folder},
           {"closed/hidden.mp3", TMake::File},
           {"m", TMake::Folder},
           {"m/inner", TMake::Folder},
           {"m/inner/hidden.mp3", TMake::File},
           {"m/seen.mp3", TMake::File},
           {"names", TMake::Folder},
           {"names/hidden.mp3", TMake::File},
           {"shut", TMake::Folder},
           {"shut/hidden.mp3", TMake::File},
           {"z.mp3", TMake::File}});
    fs::permissions(Tree.Path(), fs::perms(0755));
    fs::permissions(Tree / "closed", fs::perms::none);
    // The same bits for owner, group and others: whoever runs the walk.
    fs::permissions(Tree / "m/inner", fs::perms(0333)); // write and enter, not read
    fs::permissions(Tree / "shut", fs::perms(0111));    // enter only
    // Its names can be read but none of its files opened: as unreadable.
    fs::permissions(Tree / "names", fs::perms(0444));

    const auto [Code, Joined] = WalkInChild(Tree.Path(), Outside / "found", [] {
        return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
    });
    ASSERT_EQ(Code, 0);
    EXPECT_EQ(Joined, Tree / "a.mp3\n" + Tree / "m/seen.mp3\n" + Tree / "z.mp3\n");
}

// A tree far deeper than the limit of open files is walked whole: every level
// holds a folder "d" going on down, a folder "e" beside it holding g.mp3,
// and f.mp3, so that the walk must come back up from "d" to go into "e". The
// limit is lowered in a child, where the walk runs alone and on its thread.
TEST_F(FolderFiles, ATreeDeeperThanTheLimitOfOpenFilesIsWalkedWhole)
{
    constexpr int Levels = 1200;
    static constexpr rlim_t OpenFiles = 64;
    std::vector<std::string> Made;
    std::string Folder = Tree.Path();
    for (int Level = 0; Level < Levels; ++Level) {
        Folder += "/d";
        fs::create_directory(Folder);
        fs::create_directory(Folder + "/e");
        for (const std::string& File : {Folder + "/e/g.mp3", Folder + "/f.mp3"}) {
            fixture::WriteFile(File, "");
            Made.push_back(File);
        }
    }
    std::sort(Made.begin(), Made.end());
    std::string Expected;
    for (const std::string& File : Made)
        Expected += File + '\n';
    const auto Lower = [] {
        rlimit Limit{};
        if (::getrlimit(RLIMIT_NOFILE, &Limit) != 0)
            return false;
        Limit.rlim_cur = std::min(Limit.rlim_cur, OpenFiles);
        return ::setrlimit(RLIMIT_NOFILE, &Limit) == 0;
    };

    for (const TWalker Walker : {TWalker::Plain, TWalker::OnItsThread}) {
        SCOPED_TRACE(Walker == TWalker::Plain ? "plain" : "on its thread");
        const auto [Code, Joined] = WalkInChild(Tree.Path(), Outside / "found", Lower, Walker);
        ASSERT_EQ(Code, 0);
        EXPECT_EQ(std::count(Joined.begin(), Joined.end(), '\n'), 2 * Levels);
        EXPECT_TRUE(Joined == Expected) << "the files not listed in order";
    }
}

// Names made of the bytes around "/" in every mix, in folders and files: the
// list is the files made, each once, in byte order of the whole path.
TEST_F(FolderFiles, AnyMixOfNamesComesOutInByteOrder)
{
    const std::string Pieces[] = {" ", "-", ".", "0", "a", "A", "\x7F", "\x80", "\xFF"};
    std::vector<std::string> Made;
    for (const std::string& First : Pieces)
        for (const std::string& Second : Pieces) {
            const std::string Folder = "f" + First + Second;
            fs::create_directory(Tree / Folder);
            for (const std::string& Name : {"x" + First + ".mp3", "x" + Second + Second + ".mp3"}) {
                if (!fs::exists(Tree / (Folder + "/" + Name))) {
                    fixture::WriteFile(Tree / (Folder + "/" + Name), "");
                    Made.push_back(Tree / (Folder + "/" + Name));
                }
            }
            const std::string Top = "f" + First + Second + ".mp3"; // beside the folder of the same start
            fixture::WriteFile(Tree / Top, "");
            Made.push_back(Tree / Top);
        }
    std::sort(Made.begin(), Made.end(), [](const std::string& A, const std::string& B) {
        return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        });
    });
    EXPECT_EQ(FolderMp3Files(Tree.Path()), Made);
}

// Every file of a walk on its own thread, joined from the runs it hands over.
std::vector<std::string> TakeAll(TFolderWalk& Walk)
{
    std::vector<std::string> Files, Run;
    while (Walk.Next(Run)) {
        EXPECT_FALSE(Run.empty());
        Files.insert(Files.end(), Run.begin(), Run.end());
    }
    return Files;
}

// The walk beside its reader finds what the plain walk finds, in the same
// order, over trees with files before, between and after subfolders, a
// folder larger than one run, and a folder given that cannot be walked.
TEST_F(FolderFiles, AWalkOnItsOwnThreadHandsOverTheSameFilesInTheSameOrder)
{
    fixture::WriteFile(Outside / "elsewhere.mp3", "x");
    for (const TEntryCase& Case : TopEntries(Outside / "elsewhere.mp3"))
        Build({Case.Entry});
    Build(Below);
    fs::create_directory(Tree / "big");
    for (int i = 0; i < 700; ++i) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "big/%03d.mp3", i);
        fixture::WriteFile(Tree / Name, "");
        if (i % 250 == 0) { // a subfolder between the files
            const std::string Folder(Name, 7);
            Build({{Folder, TMake::Folder}, {Folder + "/x.mp3", TMake::File}});
        }
    }
    const std::vector<std::string> Whole = FolderMp3Files(Tree.Path());
    ASSERT_EQ(Whole.size(), 12u + 700u + 3u);

    const struct {
        std::string Folder;
        std::vector<std::string> Expected;
    } Cases[] = {
        {Tree.Path(), Whole},          {Tree / "a/", FolderMp3Files(Tree / "a")},
        {Tree / "a/deeper/empty", {}}, {Tree / "missing", {}},
        {Tree / "a.mp3", {}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Folder);
        TFolderWalk Walk(c.Folder);
        EXPECT_EQ(TakeAll(Walk), c.Expected);
        std::vector<std::string> After{"left over"};
        EXPECT_FALSE(Walk.Next(After)) << "a walk that has ended stays ended";
        EXPECT_TRUE(After.empty());
    }
}

// A reader that leaves after the first run (a file error ends a listing)
// stops the walk and waits for its thread: the sanitizers see any thread left
// running on what has gone. What it took is the beginning of the list.
TEST_F(FolderFiles, AReaderLeavingEarlyEndsTheWalk)
{
    for (int f = 0; f < 40; ++f)
        for (int i = 0; i < 20; ++i)
            fixture::WriteFile(Tree / ("f" + std::to_string(100 + f) + "-" + std::to_string(100 + i) + ".mp3"), "");
    for (int f = 0; f < 40; ++f) {
        const std::string Folder = "d" + std::to_string(100 + f);
        fs::create_directory(Tree / Folder);
        fixture::WriteFile(Tree / (Folder + "/x.mp3"), "");
    }
    const std::vector<std::string> Whole = FolderMp3Files(Tree.Path());
    for (int Leave = 0; Leave < 20; ++Leave) {
        std::vector<std::string> First;
        {
            TFolderWalk Walk(Tree.Path());
            if (Leave > 0) {
                ASSERT_TRUE(Walk.Next(First));
                ASSERT_LE(First.size(), Whole.size());
                EXPECT_TRUE(std::equal(First.begin(), First.end(), Whole.begin()));
            }
        }
    }
}

} // namespace
