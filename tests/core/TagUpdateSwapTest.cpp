// The update's opens reach only the file that was listed, also when another
// program swaps the name at the exact moment between them: before the read,
// before the write's first open, before the write-open. Each swap is a file
// error; the file the name leads to afterwards is byte for byte and mode for
// mode what it was, and the listed file is never left writable.
#include "core/TagUpdate.h"

#include "platform/system/FileIdentity.h"
#include "platform/system/FileStream.h"
#include "support/Fixture.h"
#include "tag/TracedChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using fixture::ModeOf;
using fixture::ReadFile;
using fixture::WriteFile;

namespace {

enum TExit : int { Updated = 10, NotUpdated = 11, OpenError = 12, OtherError = 13 };

enum class TSwap {
    FileForLink,   // the file replaced by a link to a file elsewhere, in one rename
    FolderForLink, // the folder on the path swapped for a link to another folder
};

struct TSwapCase {
    const char* Name;
    int Open; // the update's opens of the path: 1 the read, 2 the write's first open, 3 the write-open
    TSwap Swap;
    mode_t SongMode, OtherMode;
};

void PrintTo(const TSwapCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

TPropertyValues NewValues()
{
    TPropertyValues V;
    V[static_cast<std::size_t>(TPropertyRow::Title)] = "Steered";
    V[static_cast<std::size_t>(TPropertyRow::Album)] = "echo owned";
    return V;
}

class SwapBetweenOpens : public ::testing::TestWithParam<TSwapCase> {};

TEST_P(SwapBetweenOpens, IsAFileErrorAndWritesNothingAnywhere)
{
    const TSwapCase& Case = GetParam();
    fixture::TempDir Dir;
    const std::string Album = Dir / "album", Elsewhere = Dir / "elsewhere";
    std::filesystem::create_directory(Album);
    std::filesystem::create_directory(Elsewhere);
    const std::string Path = Album + "/song.mp3", Other = Elsewhere + "/song.mp3", Kept = Dir / "kept";
    fixture::WriteMp3(Path, 700, std::nullopt);
    WriteFile(Other, std::string(300, 'o'));
    ASSERT_EQ(::chmod(Path.c_str(), Case.SongMode), 0);
    ASSERT_EQ(::chmod(Other.c_str(), Case.OtherMode), 0);
    // A second name of the song, so that it can be looked at after the swap.
    ASSERT_EQ(::link(Path.c_str(), Kept.c_str()), 0);
    const std::string SongBytes = ReadFile(Path), OtherBytes = ReadFile(Other);
    const std::string Swap = Dir / "swap";
    ASSERT_EQ(::symlink(Other.c_str(), Swap.c_str()), 0);

    const TFileIdentity Listed = IdentityOf(Path); // the listing
    bool Swapped = false;
    const int Exit = RunInTracedChild(
        Path.c_str(), Case.Open,
        [&] {
            TTagUpdate Update(NewValues());
            try {
                return int(Update.Update(Path, Listed).Outcome == TUpdateOutcome::Updated ? Updated : NotUpdated);
            } catch (const EFOpenError& Error) {
                return int(std::string(Error.what()) == "Cannot open file " + Path ? OpenError : OtherError);
            }
        },
        [&] {
            if (Case.Swap == TSwap::FileForLink) {
                std::filesystem::rename(Swap, Path);
            } else {
                std::filesystem::rename(Album, Dir / "album.old");
                std::filesystem::create_directory_symlink(Elsewhere, Album);
            }
        },
        Swapped);
    if (Exit == TraceUnavailable)
        GTEST_SKIP() << "this system does not let a process trace its child";
    EXPECT_TRUE(Swapped) << "the update never made that open";
    EXPECT_EQ(Exit, OpenError);
    EXPECT_TRUE(ReadFile(Other) == OtherBytes) << "the file the name led to afterwards was written";
    EXPECT_EQ(ModeOf(Other), Case.OtherMode);
    EXPECT_TRUE(ReadFile(Kept) == SongBytes) << "the listed file changed";
    EXPECT_EQ(ModeOf(Kept), Case.SongMode);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SwapBetweenOpens,
    ::testing::Values(TSwapCase{"file_before_the_read", 1, TSwap::FileForLink, 0644, 0644},
                      TSwapCase{"file_before_the_first_open", 2, TSwap::FileForLink, 0644, 0444},
                      TSwapCase{"file_before_the_write_open", 3, TSwap::FileForLink, 0444, 0644},
                      TSwapCase{"folder_before_the_read", 1, TSwap::FolderForLink, 0644, 0644},
                      TSwapCase{"folder_before_the_first_open", 2, TSwap::FolderForLink, 0444, 0444},
                      TSwapCase{"folder_before_the_write_open", 3, TSwap::FolderForLink, 0444, 0644}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
