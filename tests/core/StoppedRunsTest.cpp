// Runs stopped by their caller: what was done stays, nothing after is touched.
#include "core/Playlists.h"
#include "core/TagUpdate.h"
#include "platform/system/TailPrefetch.h"
#include "support/Fixture.h"
#include "support/ListedNow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TPropertyValues NewTitle()
{
    TPropertyValues V;
    V[static_cast<std::size_t>(TPropertyRow::Title)] = "New Title";
    V[static_cast<std::size_t>(TPropertyRow::Artist)] = "New Artist";
    return V;
}

// An update over four files whose report says "stop" after file K: files 1
// to K carry the new tag, the others keep every byte.
TEST(StoppedUpdate, FilesAfterTheStopAreByteIdentical)
{
    for (const std::size_t K : {1u, 2u, 3u}) {
        SCOPED_TRACE("stopped after " + std::to_string(K));
        fixture::TempDir Dir;
        std::vector<std::string> Paths, Before;
        fixture::Trailer Old;
        Old.Title = "Old";
        for (const char* Name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
            Paths.push_back(fixture::WriteMp3(Dir / Name, 300, Old));
            Before.push_back(fixture::ReadFile(Paths.back()));
        }
        std::size_t Reported = 0;
        UpdateFiles(NewTitle(), ListedNow(Paths), EntryItself,
                    [&](const TFileEntry&, const std::string&, const TFileUpdate& Result) {
                        EXPECT_EQ(Result.Outcome, TUpdateOutcome::Updated);
                        return ++Reported < K;
                    });
        EXPECT_EQ(Reported, K);
        for (std::size_t i = 0; i < Paths.size(); ++i) {
            SCOPED_TRACE(Paths[i]);
            if (i < K)
                EXPECT_NE(fixture::ReadFile(Paths[i]), Before[i]);
            else
                EXPECT_EQ(fixture::ReadFile(Paths[i]), Before[i]);
        }
    }
}

// A playlist read is told of each file before its read; when it says stop
// at file K+1, the read hands on files 1 to K and no more, with the prefetch
// pool and without it. The file it is told of is the one read next.
TEST(StoppedPlaylist, HandsOnNothingAfterTheStop)
{
    fixture::TempDir Dir;
    std::string M3U, PLS = "[playlist]\nNumberOfEntries=5\n";
    for (int i = 1; i <= 5; ++i) {
        const std::string Name = "t" + std::to_string(i) + ".mp3";
        fixture::WriteMp3(Dir / Name, 300, std::nullopt);
        M3U += Name + "\n";
        PLS += "File" + std::to_string(i) + "=" + Name + "\n";
    }
    const std::string M3UPath = Dir / "list.m3u", PLSPath = Dir / "list.pls";
    fixture::WriteFile(M3UPath, M3U);
    fixture::WriteFile(PLSPath, PLS);
    for (const bool Pooled : {false, true})
        for (const bool IsM3U : {true, false})
            for (const std::size_t K : {1u, 3u}) {
                SCOPED_TRACE(std::string(IsM3U ? "M3U" : "PLS") + (Pooled ? ", pooled" : "") + ", stop at " +
                             std::to_string(K));
                std::optional<TTailPrefetch> Pool;
                if (Pooled)
                    Pool.emplace();
                std::vector<std::string> Listed, Told;
                const TListFile List = [&](TFileEntry Entry) { Listed.push_back(Entry.Path); };
                const TReadNext Next = [&](const std::string& Path) {
                    EXPECT_EQ(Listed.size(), Told.size()); // the file told of before was read
                    Told.push_back(Path);
                    return Listed.size() < K;
                };
                if (IsM3U)
                    TM3UPlaylist(M3UPath).ForEachFile(List, Pool ? &*Pool : nullptr, Next);
                else
                    TPLSPlaylist(PLSPath).ForEachFile(List, Pool ? &*Pool : nullptr, Next);
                ASSERT_EQ(Listed.size(), K);
                EXPECT_EQ(Listed.back(), Dir / ("t" + std::to_string(K) + ".mp3"));
                ASSERT_EQ(Told.size(), K + 1);
                Told.pop_back();
                EXPECT_EQ(Told, Listed);
            }
}

} // namespace
