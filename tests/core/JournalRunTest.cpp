// What a run's journal file says, and the records that do not fit a run
// even though their checksums are right (a hand edit that recomputed them).
#include "core/JournalRun.h"

#include "core/JournalRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Journal bytes are built in memory with the Append functions, then given to ParseRun, or in
// pieces to ParseRunState, and the parsed result is checked. A well-formed run starts with a
// header, goes on with records that name their file by an index counted from 0, and may end in
// state records. Overwrite and Append supply records that fit a run, so a test changes just the
// detail it is about.
constexpr std::uint64_t Stamp = 1'800'000'000'000'000'000ULL;

// The tails are 3 + 125 = 128 bytes each and the size stays 4096, since one trailer takes the
// place of another. The damaged cases below break these relations one at a time.
TJournaledFile Overwrite(std::string Path)
{
    TJournaledFile f;
    f.Path = std::move(Path);
    f.Device = 8;
    f.Inode = 1234;
    f.Mode = 0644;
    f.ModeOnly = false;
    f.OldSize = 4096;
    f.OldTail = "TAG" + std::string(125, 'o');
    f.NewTrailer = "TAG" + std::string(125, 'n');
    f.NewSize = 4096;
    return f;
}

// Here the old tail is 128 bytes without the "TAG" mark, and the size grows by one trailer, from
// 4096 to 4224.
TJournaledFile Append(std::string Path)
{
    TJournaledFile f = Overwrite(std::move(Path));
    f.Appended = true;
    f.OldTail = std::string(128, 'b');
    f.NewSize = f.OldSize + 128;
    return f;
}

TEST(JournalRun, ARunReadsBackAsWritten)
{
    std::string bytes;
    AppendRunHeader(bytes, Stamp);
    TJournaledFile readOnly = Overwrite("/music/a.mp3");
    readOnly.Mode = 0444;
    // Both records carry index 0 and must merge into one entry, which is why two files are
    // expected below and ModeOnly is false for the first.
    AppendModeRecord(bytes, 0, readOnly);
    AppendFileRecord(bytes, 0, readOnly);
    // 4096 is the NewSize already recorded, so the old tail survives parsing. The second file's
    // write record says 4234 instead of 4224, which replaces its NewSize and empties its OldTail.
    AppendWriteRecord(bytes, 0, true, 4096);
    const TJournaledFile appended = Append("/music/b.mp3");
    AppendFileRecord(bytes, 1, appended);
    // Another program appended 10 bytes before the trailer went in.
    AppendWriteRecord(bytes, 1, true, appended.NewSize + 10);
    // The stamp differs from the header's, so that mixing up Stamp and StateStamp would show.
    AppendStateRecord(bytes, true, Stamp + 5);

    const TJournalRun run = ParseRun("run", bytes);
    EXPECT_FALSE(run.Damaged);
    EXPECT_EQ(run.Stamp, Stamp);
    EXPECT_TRUE(run.Undone);
    EXPECT_EQ(run.StateStamp, Stamp + 5);
    EXPECT_EQ(run.ValidLength, bytes.size());
    ASSERT_EQ(run.Files.size(), 2u);
    EXPECT_EQ(run.Files[0].Path, "/music/a.mp3");
    EXPECT_FALSE(run.Files[0].ModeOnly);
    EXPECT_EQ(run.Files[0].Mode, 0444u);
    EXPECT_TRUE(run.Files[0].Written);
    EXPECT_EQ(run.Files[0].OldTail, readOnly.OldTail);
    EXPECT_EQ(run.Files[0].NewTrailer, readOnly.NewTrailer);
    EXPECT_TRUE(run.Files[1].Appended);
    EXPECT_EQ(run.Files[1].NewSize, appended.NewSize + 10);
    EXPECT_EQ(run.Files[1].OldTail, "") << "the bytes before the trailer are no longer those read";
}

TEST(JournalRun, AModeRecordWithoutItsFileRecordIsAFileTheRunNeverWrote)
{
    std::string bytes;
    AppendRunHeader(bytes, Stamp);
    TJournaledFile readOnly = Overwrite("/music/a.mp3");
    readOnly.Mode = 0444;
    AppendModeRecord(bytes, 0, readOnly);
    const TJournalRun run = ParseRun("run", bytes);
    EXPECT_FALSE(run.Damaged);
    ASSERT_EQ(run.Files.size(), 1u);
    EXPECT_TRUE(run.Files[0].ModeOnly);
    EXPECT_EQ(run.Files[0].Mode, 0444u);
}

TEST(JournalRun, RecordsThatCheckButDoNotFitTheRunMakeItDamaged)
{
    struct Case {
        const char* Name;
        std::function<void(std::string&)> Write;
    };
    // The edit is made before the record is appended, so the record is written from the edited
    // values. The inner lambda captures by copy because Edit and Index are gone once the outer
    // call returns.
    auto file = [](std::function<void(TJournaledFile&)> Edit, std::uint32_t Index = 0) {
        return [=](std::string& Out) {
            TJournaledFile f = Overwrite("/music/a.mp3");
            Edit(f);
            AppendFileRecord(Out, Index, f);
        };
    };
    // Each case aims at one rule. The NUL path gives its length, 4, or the string would end at
    // "/a"; the negative case sets both sizes to -128, so that they still agree; index 3 comes
    // where 0 is due.
    const std::vector<Case> cases = {
        {"a relative path", file([](TJournaledFile& f) { f.Path = "music/a.mp3"; })},
        {"an empty path", file([](TJournaledFile& f) { f.Path.clear(); })},
        {"a path with a NUL", file([](TJournaledFile& f) { f.Path = std::string("/a\0b", 4); })},
        {"a trailer of 127 bytes", file([](TJournaledFile& f) { f.NewTrailer.pop_back(); })},
        {"an old trailer of 129 bytes", file([](TJournaledFile& f) { f.OldTail += 'x'; })},
        {"an overwrite without the old trailer", file([](TJournaledFile& f) { f.OldTail.clear(); })},
        {"an overwrite that changes the length", file([](TJournaledFile& f) { f.NewSize += 128; })},
        {"an append of the wrong length", file([](TJournaledFile& f) {
             // Starting from a correct append leaves the length as the one mismatch: 4225 instead
             // of 4224.
             f = Append(f.Path);
             f.NewSize += 1;
         })},
        {"a negative length", file([](TJournaledFile& f) { f.OldSize = f.NewSize = -128; })},
        {"a file out of order", file([](TJournaledFile&) {}, 3)},
        {"a write record for no file", [](std::string& Out) { AppendWriteRecord(Out, 0, true, 10); }},
        {"a record of an unknown kind", [](std::string& Out) { TRecordWriter('Q').U32(1).AppendTo(Out); }},
        {"a state record with a byte left over",
         [](std::string& Out) { TRecordWriter('S').U8(1).U64(5).U8(0).AppendTo(Out); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string bytes;
        // With a good header in front, the damage can come only from the record the case adds.
        AppendRunHeader(bytes, Stamp);
        c.Write(bytes);
        const TJournalRun run = ParseRun("run", bytes);
        EXPECT_TRUE(run.Damaged);
    }
}

TEST(JournalRun, AFileWithoutItsHeaderIsDamaged)
{
    std::string bytes;
    AppendFileRecord(bytes, 0, Overwrite("/music/a.mp3"));
    EXPECT_TRUE(ParseRun("run", bytes).Damaged);
    std::string otherVersion;
    // The header is put together by hand because AppendRunHeader has no parameter for its first
    // number.
    TRecordWriter('H').U32(2).U64(Stamp).AppendTo(otherVersion);
    EXPECT_TRUE(ParseRun("run", otherVersion).Damaged);
}

// A run file is made just before its first record is written: until then,
// or when a kill or a full disk left only the start of that record, it holds
// nothing to take back, and nothing damaged either.
TEST(JournalRun, AFileWithoutAnyRecordYetIsEmptyNotDamaged)
{
    std::string first;
    AppendRunHeader(first, Stamp);
    AppendFileRecord(first, 0, Overwrite("/music/a.mp3"));
    // Measured from a header written alone, so the cuts below follow the format if its length
    // changes.
    const std::size_t header = [] {
        std::string h;
        AppendRunHeader(h, Stamp);
        return h.size();
    }();
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Empty;
    };
    const std::vector<Case> cases = {
        {"no byte", "", true},
        {"half a marker", first.substr(0, 2), true},
        {"the header cut short", first.substr(0, header - 1), true},
        {"the header whole", first.substr(0, header), false},
        {"the header and the file record cut short", first.substr(0, first.size() - 5), false},
        {"bytes that are no record", "not a journal", false},
        {"a file record without a header", first.substr(header), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TJournalRun run = ParseRun("run", c.Bytes);
        EXPECT_EQ(run.Empty, c.Empty);
        // For the other inputs only Empty is checked here, not whether they count as damaged.
        if (c.Empty) {
            EXPECT_FALSE(run.Damaged);
            EXPECT_TRUE(run.Files.empty());
        }
        const TRunState state = ParseRunState("run", 7, c.Bytes, c.Bytes);
        // True just for the two cases that hold the whole header; one byte less, or a record in
        // its place, gives false.
        EXPECT_EQ(state.Header, c.Bytes.size() >= header && c.Bytes.starts_with(first.substr(0, header)));
    }
}

TEST(JournalRun, TheStateIsReadFromTheEndsOfTheFile)
{
    std::string bytes;
    AppendRunHeader(bytes, Stamp);
    // A hundred records make the journal far longer than the two pieces read from it, and keep the
    // subtraction of 1000 below from wrapping.
    for (std::uint32_t i = 0; i < 100; ++i)
        AppendFileRecord(bytes, i, Overwrite("/music/" + std::to_string(i) + ".mp3"));
    AppendStateRecord(bytes, true, Stamp + 1);
    AppendStateRecord(bytes, false, Stamp + 2);
    AppendStateRecord(bytes, true, Stamp + 3);
    const std::string_view all(bytes);
    // The first 64 bytes give the run's stamp and the last 1000 its state. Of the three state
    // records the last one wins, so Stamp + 3 is expected.
    const TRunState state = ParseRunState("run", 7, all.substr(0, 64), all.substr(all.size() - 1000));
    EXPECT_EQ(state.Stamp, Stamp);
    EXPECT_TRUE(state.Undone);
    EXPECT_EQ(state.StateStamp, Stamp + 3);
    // Bytes 100 to 1099 lie among the file records, before any state record, so the run reads as
    // not undone, with a state stamp of 0.
    const TRunState fresh = ParseRunState("run", 7, all.substr(0, 64), all.substr(100, 1000));
    EXPECT_FALSE(fresh.Undone);
    EXPECT_EQ(fresh.StateStamp, 0u);
}

} // namespace
