/*
 * Turns journal records into bytes and finds them again in a file that may be damaged or cut
 * short. A record is a marker, a length and a checksum of four bytes each, then a payload that
 * begins with its type. Begin leaves room for the header, the field calls add the payload and
 * Close fills the header in, so they must come in that order. SplitRecords picks out the payloads
 * that check, and TRecordReader takes fields off the front in the order they were written.
 */
#include "core/JournalRecords.h"

#include <cstring>
#include <zlib.h>

namespace {

void PutU32(std::string& Out, std::uint32_t Value)
{
    // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xff));
}

std::uint32_t GetU32(std::string_view Bytes, std::size_t At)
{
    std::uint32_t value = 0;
    // The caller makes sure that four bytes are there. Without the unsigned cast, a byte of 0x80
    // or more could be sign-extended over the bytes already gathered.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(Bytes[At + static_cast<std::size_t>(i)]);
    return value;
}

std::uint32_t Checksum(std::string_view Length, std::string_view Payload)
{
    // The length is summed along with the payload, so a changed length fails the check too.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(Length.data()), static_cast<uInt>(Length.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(Payload.data()), static_cast<uInt>(Payload.size()));
    return static_cast<std::uint32_t>(crc);
}

// The length of the record that starts at At when it checks, else 0.
std::size_t RecordAt(std::string_view Bytes, std::size_t At)
{
    // At must not lie past the end, or the subtraction would wrap. Comparing what remains, here
    // and below, avoids a sum that could overflow.
    if (Bytes.size() - At < JournalRecordHeaderSize || GetU32(Bytes, At) != JournalRecordMarker)
        return 0;
    const std::uint32_t length = GetU32(Bytes, At + 4);
    // No written record has length 0, as the type is always there.
    if (length == 0 || length > JournalRecordMaxPayload || Bytes.size() - At - JournalRecordHeaderSize < length)
        return 0;
    const std::string_view payload = Bytes.substr(At + JournalRecordHeaderSize, length);
    if (GetU32(Bytes, At + 8) != Checksum(Bytes.substr(At + 4, 4), payload))
        return 0;
    return JournalRecordHeaderSize + length;
}

// The bytes are the start of a record, cut short.
bool CutShort(std::string_view Tail)
{
    std::string marker;
    PutU32(marker, JournalRecordMarker);
    if (Tail.size() < 4)
        return marker.starts_with(Tail);
    if (!Tail.starts_with(marker))
        return false;
    if (Tail.size() < JournalRecordHeaderSize)
        return true; // the header itself was cut
    // A length of 100 with 60 bytes after the header was cut short; with 100 or more the record
    // was all there and failed its check, which is damage.
    return Tail.size() - JournalRecordHeaderSize < GetU32(Tail, 4);
}

} // namespace

void TRecordWriter::Begin(char Type)
{
    // An offset, not a pointer, as later appends may move the string's memory.
    FStart = FOut->size();
    FOut->append(JournalRecordHeaderSize, '\0');
    FOut->push_back(Type);
}

TRecordWriter& TRecordWriter::U8(std::uint8_t Value)
{
    FOut->push_back(static_cast<char>(Value));
    return *this;
}

TRecordWriter& TRecordWriter::U32(std::uint32_t Value)
{
    PutU32(*FOut, Value);
    return *this;
}

TRecordWriter& TRecordWriter::U64(std::uint64_t Value)
{
    // The low half goes first, and TRecordReader::U64 relies on that.
    PutU32(*FOut, static_cast<std::uint32_t>(Value));
    PutU32(*FOut, static_cast<std::uint32_t>(Value >> 32));
    return *this;
}

TRecordWriter& TRecordWriter::Text(std::string_view Value)
{
    PutU32(*FOut, static_cast<std::uint32_t>(Value.size()));
    FOut->append(Value);
    return *this;
}

void TRecordWriter::Close()
{
    std::string& out = *FOut;
    // Counted from FStart, since earlier records may stand before this one in the same string.
    const std::size_t payload = out.size() - FStart - JournalRecordHeaderSize;
    std::string header;
    PutU32(header, JournalRecordMarker);
    PutU32(header, static_cast<std::uint32_t>(payload));
    const std::string_view all(out);
    // The header holds only marker and length so far, so leaving out four bytes gives just the
    // length, the part RecordAt sums too.
    PutU32(header, Checksum(std::string_view(header).substr(4), all.substr(FStart + JournalRecordHeaderSize)));
    out.replace(FStart, JournalRecordHeaderSize, header);
}

void TRecordWriter::AppendTo(std::string& Out)
{
    Close();
    Out += FOwn;
}

bool TRecordReader::Take(std::size_t Count, std::string_view& Bytes)
{
    // One failure makes every later read fail as well, so no field is read from the wrong place
    // after a short one.
    if (FBad || FRest.size() < Count) {
        FBad = true;
        return false;
    }
    Bytes = FRest.substr(0, Count);
    FRest.remove_prefix(Count);
    return true;
}

char TRecordReader::Type()
{
    std::string_view b;
    return Take(1, b) ? b[0] : '\0';
}

std::uint8_t TRecordReader::U8()
{
    std::string_view b;
    return Take(1, b) ? static_cast<std::uint8_t>(b[0]) : 0;
}

std::uint32_t TRecordReader::U32()
{
    std::string_view b;
    return Take(4, b) ? GetU32(b, 0) : 0;
}

std::uint64_t TRecordReader::U64()
{
    // Two statements, because the order of two calls within one expression is not fixed.
    const std::uint64_t low = U32();
    const std::uint64_t high = U32();
    return low | (high << 32);
}

std::string TRecordReader::Text()
{
    // A length that reaches past the payload fails in Take before any text is copied, and gives an
    // empty string.
    const std::uint32_t length = U32();
    std::string_view b;
    return Take(length, b) ? std::string(b) : std::string();
}

TFramedRecords SplitRecords(std::string_view Bytes)
{
    TFramedRecords found;
    bool skipped = false; // bytes that do not check since the last good record
    std::size_t at = 0;
    while (at < Bytes.size()) {
        const std::size_t length = RecordAt(Bytes, at);
        if (length == 0) {
            skipped = true;
            // Moves on by a single byte, so that the next good record is found wherever the bad
            // bytes end.
            ++at;
            continue;
        }
        // An append cut short can only be the last thing in the file, so bad bytes before a good
        // record are damage.
        if (skipped)
            found.Damaged = true;
        skipped = false;
        found.Payloads.push_back(Bytes.substr(at + JournalRecordHeaderSize, length - JournalRecordHeaderSize));
        at += length;
        // Stays at the end of the last good record, so the bytes after it are the tail judged
        // below.
        found.ValidLength = at;
    }
    // A kill, a full disk or a power failure leave the start of a record
    // that was being appended: its marker (or the first bytes of it), and a
    // length that reaches past the end. Anything else there is damage.
    if (skipped && !CutShort(Bytes.substr(found.ValidLength)))
        found.Damaged = true;
    return found;
}
