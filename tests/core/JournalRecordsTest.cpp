// The framing of the journal's records: a record that a kill cut short is a
// tail to pass over; a flipped bit or an edit is damage; records after
// damage are still found.
#include "core/JournalRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins one record for each payload. The first character becomes the record's type and the rest
// its one text field: "Hhead" is type 'H' with the text "head". A payload must not be empty, or
// substr(1) throws.
std::string Framed(const std::vector<std::string>& Payloads)
{
    std::string out;
    for (const std::string& p : Payloads) {
        TRecordWriter record(p[0]);
        record.Text(p.substr(1));
        record.AppendTo(out);
    }
    return out;
}

// The reverse of Framed: puts type and text together again, so the result compares directly with
// the list given to Framed. It also checks that each payload holds exactly one text and nothing
// after it.
std::vector<std::string> Texts(const TFramedRecords& Found)
{
    std::vector<std::string> texts;
    for (std::string_view payload : Found.Payloads) {
        TRecordReader in(payload);
        const char type = in.Type();
        std::string text = in.Text();
        EXPECT_FALSE(in.Bad());
        EXPECT_TRUE(in.AtEnd());
        texts.push_back(type + text);
    }
    return texts;
}

TEST(JournalRecords, FieldsComeBackAsWritten)
{
    std::string out;
    // The values have high bits set and the text holds a zero byte, so a sign extended by mistake
    // or a text ended at the zero would show.
    TRecordWriter('X')
        .U8(0xfe)
        .U32(0xdeadbeef)
        .U64(0x0123456789abcdefULL)
        .I64(-5)
        .Text(std::string("a\0b", 3))
        .AppendTo(out);
    const TFramedRecords found = SplitRecords(out);
    ASSERT_EQ(found.Payloads.size(), 1u);
    EXPECT_FALSE(found.Damaged);
    EXPECT_EQ(found.ValidLength, out.size());
    TRecordReader in(found.Payloads[0]);
    EXPECT_EQ(in.Type(), 'X');
    // Fields are read in the order they were written.
    EXPECT_EQ(in.U8(), 0xfe);
    EXPECT_EQ(in.U32(), 0xdeadbeefu);
    EXPECT_EQ(in.U64(), 0x0123456789abcdefULL);
    EXPECT_EQ(in.I64(), -5);
    EXPECT_EQ(in.Text(), std::string("a\0b", 3));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FALSE(in.Bad());
    // Reading past the end gives 0, which could also be a real value; only Bad tells the two
    // apart.
    EXPECT_EQ(in.U32(), 0u); // past the end
    EXPECT_TRUE(in.Bad());
}

TEST(JournalRecords, ATailCutShortAtAnyByteIsPassedOverWithoutDamage)
{
    const std::string whole = Framed({"Hhead", "Ffirst file", "Fsecond file"});
    // Framed only appends, so the first two records are a prefix of the whole and their size is
    // where the third one starts.
    const std::size_t secondStarts = Framed({"Hhead", "Ffirst file"}).size();
    // The first cut leaves nothing of the third record, the last one lacks a single byte.
    for (std::size_t cut = secondStarts; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const TFramedRecords found = SplitRecords(std::string_view(whole).substr(0, cut));
        EXPECT_EQ(Texts(found), (std::vector<std::string>{"Hhead", "Ffirst file"}));
        EXPECT_FALSE(found.Damaged);
        // However much of the cut record is there, the valid part ends where that record starts.
        EXPECT_EQ(found.ValidLength, secondStarts);
    }
}

TEST(JournalRecords, AFlippedBitAnywhereInARecordIsDamageAndTheRecordsAfterItStillCount)
{
    const std::string whole = Framed({"Hhead", "Fvictim", "Slast"});
    // The range from here up to "to" is the middle record with its framing, so the flips also hit
    // its marker and length. The last record must be found even when the length before it is
    // wrong.
    const std::size_t from = Framed({"Hhead"}).size();
    const std::size_t to = Framed({"Hhead", "Fvictim"}).size();
    for (std::size_t at = from; at < to; ++at)
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << bit);
            std::string bytes = whole;
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            const TFramedRecords found = SplitRecords(bytes);
            EXPECT_TRUE(found.Damaged);
            EXPECT_EQ(Texts(found), (std::vector<std::string>{"Hhead", "Slast"}));
            // The valid length runs to the end of the last good record, past the damage, not just
            // up to it.
            EXPECT_EQ(found.ValidLength, bytes.size());
        }
}

TEST(JournalRecords, AFlippedBitInTheLastRecordsCheckedBytesIsDamageNotACut)
{
    const std::string whole = Framed({"Hhead", "Flast file"});
    const std::size_t from = Framed({"Hhead"}).size();
    // The marker, the checksum and the payload: a kill leaves none of these
    // wrong (a flipped length may make the record look cut short).
    for (std::size_t at = from; at < whole.size(); ++at) {
        // The marker takes bytes 0 to 3 of a record and the length bytes 4 to 7. In the test above
        // a flipped length is damage because a whole record follows; here nothing does.
        if (at >= from + 4 && at < from + 8)
            continue;
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << bit);
            std::string bytes = whole;
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            const TFramedRecords found = SplitRecords(bytes);
            EXPECT_TRUE(found.Damaged);
            EXPECT_EQ(Texts(found), (std::vector<std::string>{"Hhead"}));
        }
    }
}

TEST(JournalRecords, GarbageAndEmptyInputHoldNoRecords)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Damaged;
    };
    // Bytes that could be the start of a record cut short are no damage; text that cannot be one
    // is. The explicit lengths keep the zero bytes: the last case is 4 + 1 + 7 + 3 = 15 bytes, and
    // its length field asks for more than the few bytes that follow.
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"text", "just some words, no journal", true},
        {"a marker alone", std::string("LKJR", 4), false},
        {"half a marker", std::string("LK", 2), false},
        {"a marker and a length past the end", std::string("LKJR\x40\0\0\0\0\0\0\0abc", 15), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFramedRecords found = SplitRecords(c.Bytes);
        EXPECT_TRUE(found.Payloads.empty());
        EXPECT_EQ(found.Damaged, c.Damaged);
        // Damaged or not, without a single good record no byte counts as valid.
        EXPECT_EQ(found.ValidLength, 0u);
    }
}

} // namespace
