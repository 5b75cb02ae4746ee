#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The framing of the undo journal's records: each record is a marker, the
// length of its payload, a CRC-32 of length and payload, then the payload.
// A record that a kill, a full disk or a power failure cut short, a flipped
// bit or a hand edit fails its length or its checksum and is recognised.
//
// Numbers are little-endian; a text is its length (32 bits) and its bytes.

inline constexpr std::uint32_t JournalRecordMarker = 0x524A4B4C; // "LKJR"
inline constexpr std::size_t JournalRecordHeaderSize = 12;
// No record of ours comes near this: a longer length is damage.
inline constexpr std::uint32_t JournalRecordMaxPayload = 1u << 20;

// Builds one record field by field, framed in place at the end of a string:
// the header's room is kept first and filled in by Close(), so that a record
// costs no allocation of its own.
class TRecordWriter {
public:
    // Into a string of its own, appended to another by AppendTo.
    explicit TRecordWriter(char Type) : FOut(&FOwn) { Begin(Type); }
    // At the end of Out, framed by Close().
    TRecordWriter(std::string& Out, char Type) : FOut(&Out) { Begin(Type); }
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    TRecordWriter& U8(std::uint8_t Value);
    TRecordWriter& U32(std::uint32_t Value);
    TRecordWriter& U64(std::uint64_t Value);
    TRecordWriter& I64(std::int64_t Value) { return U64(static_cast<std::uint64_t>(Value)); }
    TRecordWriter& Text(std::string_view Value);
    // Fills in the header: the record is whole.
    void Close();
    // Closes the record of the writer's own string and appends it to Out.
    void AppendTo(std::string& Out);

private:
    void Begin(char Type);

    std::string FOwn;
    std::string* FOut;
    std::size_t FStart = 0; // where the record begins in *FOut
};

// Reads one payload field by field; a field that runs past the end sets
// Bad() and reads as zero or empty.
class TRecordReader {
public:
    explicit TRecordReader(std::string_view Payload) : FRest(Payload) {}
    char Type();
    std::uint8_t U8();
    std::uint32_t U32();
    std::uint64_t U64();
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    std::string Text();
    // True when a field ran past the end, or when bytes are left over after
    // the last field (call after reading every field).
    bool Bad() const { return FBad; }
    bool AtEnd() const { return FRest.empty(); }

private:
    bool Take(std::size_t Count, std::string_view& Bytes);
    std::string_view FRest;
    bool FBad = false;
};

// The records found in the bytes of one journal file.
struct TFramedRecords {
    std::vector<std::string_view> Payloads; // the records that check, in order
    // Bytes from the start up to the end of the last record that checks, and
    // whether anything that does not check comes before that end: a record
    // that does not check followed by one that does is damage; what does not
    // check after the last good record is a tail cut short.
    std::size_t ValidLength = 0;
    bool Damaged = false;
};

// Splits the bytes into records. After a part that does not check, the
// search goes on at the next marker, so that a record appended after damage
// (or damage in the middle) is still seen.
TFramedRecords SplitRecords(std::string_view Bytes);
