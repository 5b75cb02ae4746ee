// The update when files fail: a file another opener holds ends the run with
// the error box, and a write that fails for real, or a close that reports a
// write error, is reported as not updated.
#include "EditorWindow.h"

#include "platform/system/FileStream.h"
#include "platform/system/TailPrefetch.h"
#include "platform/ui/Dispatch.h"
#include "support/gui/BoxRecorder.h"
#include "tag/ChildProcess.h"
#include "tag/TracedChild.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using fixture::LastTrailer;
using fixture::ModeOf;
using fixture::ReadFile;

namespace {

struct THolder {
    const char* Name;
    TFileAccess Access;
    TFileShare Share;
};

void PrintTo(const THolder& Holder, std::ostream* Out)
{
    *Out << Holder.Name;
}

// The update run in a child process whose files may not grow past Limit
// bytes, with SIGXFSZ ignored so that a write past it fails with EFBIG: a
// write fails for real in the middle of the run.
class UpdateFault : public EditorWindow {
protected:
    // The update runs in a forked child, which gets a copy of the prefetch
    // pool but none of its threads: a lock one of them held at the fork
    // would never be given back there. These windows list without the pool,
    // and the child makes its own before the update, so that the update
    // there does its work ahead as the window's does.
    UpdateFault() { Form.FPrefetch.reset(); }

    // Gives what the window showed: each box as "caption: text", then each
    // entry's caption, one to a line.
    std::string UpdateUnderSizeLimit(rlim_t Limit)
    {
        const std::string Report = Dir / "report.txt";
        TBoxRecorder Boxes;
        constexpr int NoLimit = 13;
        const int Exit = RunInChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit Limits{Limit, Limit};
            if (::setrlimit(RLIMIT_FSIZE, &Limits) != 0)
                return NoLimit;
            UpdateAndReport(Boxes, Report);
            return 0;
        });
        EXPECT_EQ(Exit, 0);
        return Exit == 0 ? ReadFile(Report) : std::string();
    }

    // The same, with the update run in a child traced system call by system
    // call (tag/TracedChild.h), and no size limit. Gives what the window
    // showed, or nothing when the child cannot be traced here (Traced false).
    template <class G>
    std::string UpdateTraced(G OnStop, bool& Traced)
    {
        const std::string Report = Dir / "report.txt";
        TBoxRecorder Boxes;
        const int Exit = RunTraced(
            [&] {
                UpdateAndReport(Boxes, Report);
                return 0;
            },
            OnStop);
        Traced = Exit != TraceUnavailable;
        if (Traced) {
            EXPECT_EQ(Exit, 0);
        }
        return Traced && Exit == 0 ? ReadFile(Report) : std::string();
    }

private:
    // Clicks the update button, then writes what the window showed, for
    // the parent to check.
    void UpdateAndReport(const TBoxRecorder& Boxes, const std::string& Report)
    {
        Form.FPrefetch = std::make_unique<TTailPrefetch>();
        Dispatch([&] { Form.btnSaveFileClick(Form.imgUpdate); });
        std::string Seen;
        for (const TMessageBox& Box : Boxes.Shown)
            Seen += Box.Caption + ": " + Box.Text + "\n";
        for (int i = 0; i < Form.lvFiles->Count(); ++i)
            Seen += Form.lvFiles->Caption(i) + "\n";
        fixture::WriteFile(Report, Seen);
    }
};

class HeldFile : public EditorWindow, public ::testing::WithParamInterface<THolder> {};

const THolder Holders[] = {
    // The update cannot even read the file.
    {"DeniesEverything", TFileAccess::ReadWrite, TFileShare::DenyAll},
    // The update reads the file, then cannot open it alone to write.
    {"DeniesWriting", TFileAccess::Read, TFileShare::DenyWrite},
};

} // namespace

TEST_P(HeldFile, EndsTheRunWithTheErrorBoxAndLeavesTheFileAsItWas)
{
    const std::vector<std::string> Paths = {Mp3("a.mp3", Tag("A", "Band")), Mp3("b.mp3", Tag("B", "Band")),
                                            Mp3("c.mp3", std::nullopt)};
    List(Paths);
    Select({0, 1, 2});
    SetValue(TPropertyRow::Title, "Song");
    ASSERT_EQ(::chmod(Paths[1].c_str(), 0444), 0);
    const std::string HeldBytes = ReadFile(Paths[1]), LastBytes = ReadFile(Paths[2]);
    const int Components = Form.ComponentCount();
    TBoxRecorder Boxes;

    {
        TFileStream Holder(Paths[1], GetParam().Access, GetParam().Share);
        ClickUpdate();
    }

    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(Boxes.Shown[0].Caption, "MPEG 1 Layer 3 Larkspur");
    EXPECT_EQ(Boxes.Shown[0].Text, "Cannot open file " + Paths[1] + ".");
    // The file before keeps its new tag; the held one and the one after
    // are untouched.
    EXPECT_EQ(LastTrailer(Paths[0]).substr(3, 4), "Song");
    EXPECT_TRUE(ReadFile(Paths[1]) == HeldBytes) << "the held file changed";
    EXPECT_EQ(ModeOf(Paths[1]), 0444);
    EXPECT_TRUE(ReadFile(Paths[2]) == LastBytes) << "a file after the held one changed";
    const std::vector<std::string> Captions = {Form.lvFiles->Caption(0), Form.lvFiles->Caption(1),
                                               Form.lvFiles->Caption(2)};
    EXPECT_EQ(Captions, (std::vector<std::string>{"Band - Song", "Band - B", "c.mp3"}));
    // The batch was ended and the temporary component released.
    EXPECT_EQ(Form.lvFiles->UpdateCount(), 0);
    EXPECT_EQ(Form.ComponentCount(), Components);

    // The window goes on: the same update now reaches every file.
    Boxes.Shown.clear();
    ClickUpdate();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(LastTrailer(Paths[1]).substr(3, 4), "Song");
    EXPECT_EQ(ModeOf(Paths[1]), 0444);
    EXPECT_EQ(ReadFile(Paths[2]).size(), 1128u);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldFile, ::testing::ValuesIn(Holders),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Appending to the 1100-byte file crosses the limit of 1128 bytes;
// overwriting the tags of the 1128-byte files does not.
TEST_F(UpdateFault, AWriteThatFailsShowsTheInformationBoxAndTheRunGoesOn)
{
    const std::string Appended = fixture::WriteMp3(Dir / "long.mp3", 1100, std::nullopt);
    const std::vector<std::string> Paths = {Mp3("a.mp3", Tag("A", "Band")), Appended, Mp3("c.mp3", Tag("C", "Band"))};
    List(Paths);
    Select({0, 1, 2});
    SetValue(TPropertyRow::Title, "Song");
    const std::string Before = ReadFile(Appended);

    EXPECT_EQ(UpdateUnderSizeLimit(1128),
              "Information: Unable to update ID3 Tag in " + Appended + "\nBand - Song\nlong.mp3\nBand - Song\n");
    EXPECT_TRUE(ReadFile(Appended) == Before) << "the failed append left bytes behind";
    EXPECT_EQ(LastTrailer(Paths[0]).substr(3, 4), "Song");
    EXPECT_EQ(LastTrailer(Paths[2]).substr(3, 4), "Song");
}

// The limit of 1264 bytes falls inside the old tag of the 1328-byte file, so
// the write over it stops part-way; the tags of the 1128-byte files lie below
// the limit.
TEST_F(UpdateFault, AnOverwriteThatStopsPartWayShowsTheInformationBoxAndKeepsTheOldTag)
{
    const std::string Stopped = fixture::WriteMp3(Dir / "long.mp3", 1200, Tag("Long", "Band"));
    const std::vector<std::string> Paths = {Mp3("a.mp3", Tag("A", "Band")), Stopped, Mp3("c.mp3", Tag("C", "Band"))};
    List(Paths);
    Select({0, 1, 2});
    SetValue(TPropertyRow::Title, "Song");
    const std::string Before = ReadFile(Stopped);
    const mode_t Mode = 0444;
    ASSERT_EQ(::chmod(Stopped.c_str(), Mode), 0);

    EXPECT_EQ(UpdateUnderSizeLimit(1264),
              "Information: Unable to update ID3 Tag in " + Stopped + "\nBand - Song\nBand - Long\nBand - Song\n");
    EXPECT_TRUE(ReadFile(Stopped) == Before) << "the stopped write left part of the new tag";
    EXPECT_EQ(ModeOf(Stopped), Mode);
    EXPECT_EQ(LastTrailer(Paths[0]).substr(3, 4), "Song");
    EXPECT_EQ(LastTrailer(Paths[2]).substr(3, 4), "Song");
}

// Closing the second file reports a write error, as NFS does for a write
// that did not reach the server: it counts as not updated, although the
// trailer's write itself went through.
TEST_F(UpdateFault, ACloseThatFailsShowsTheInformationBoxAndTheRunGoesOn)
{
    const std::vector<std::string> Paths = {Mp3("a.mp3", Tag("A", "Band")), Mp3("b.mp3", Tag("B", "Band")),
                                            Mp3("c.mp3", std::nullopt)};
    List(Paths);
    Select({0, 1, 2});
    SetValue(TPropertyRow::Title, "Song");
    const std::string Failing = std::filesystem::canonical(Paths[1]);

    // Every close of the second file's descriptors reports EIO once it has
    // closed the descriptor.
    bool Closing = false, Failed = false;
    bool Traced = false;
    const std::string Seen = UpdateTraced(
        [&](const TSyscallStop& Stop) {
            if (Stop.Entry)
                Closing = Stop.Number == SYS_close && Stop.Descriptor(Stop.Args[0]) == Failing;
            else if (Closing && Stop.Number == SYS_close)
                Failed = Stop.Fail(EIO) || Failed;
            return TTraceStep::Next;
        },
        Traced);
    if (!Traced)
        GTEST_SKIP() << "this system does not let a process trace its child";
    if (!Failed)
        GTEST_SKIP() << "cannot change what a system call reports on this machine";
    EXPECT_EQ(Seen, "Information: Unable to update ID3 Tag in " + Paths[1] + "\nBand - Song\nBand - B\nBand - Song\n");
    EXPECT_EQ(LastTrailer(Paths[1]).substr(3, 4), "Song"); // written, but not known to be
    EXPECT_EQ(LastTrailer(Paths[2]).substr(3, 4), "Song");
}
