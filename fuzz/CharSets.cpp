// The character sets of tag text: the first byte picks the set, the rest are
// the bytes of a tag field.
//
// Properties: the pieces of the bytes cover them exactly, in order, each at
// least one byte; the decoded text has one character per piece, a
// replacement mark for each piece that is no character; every character
// decoded can be encoded and decodes back to itself; the text's known
// characters encoded decode to the text without its marks; the cut at a
// character boundary falls on a piece's edge, is the longest that fits, and
// never exceeds the room or the bytes.
#include "platform/system/CharSets.h"
#include "support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    const auto CharSet = static_cast<TCharSet>(Data[0] % CharSetCount);
    const std::string_view Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);

    const std::vector<TCharUnit> Units = CharUnits(CharSet, Bytes);
    std::vector<std::size_t> Edges{0};
    for (const TCharUnit& Unit : Units) {
        FUZZ_CHECK(Unit.Size >= 1);
        FUZZ_CHECK(Unit.Valid || Unit.Char == ReplacementChar);
        Edges.push_back(Edges.back() + Unit.Size);
    }
    FUZZ_CHECK(Edges.back() == Bytes.size());
    if (CharSet == TCharSet::Western || CharSet == TCharSet::Cyrillic)
        FUZZ_CHECK(Units.size() == Bytes.size());

    const std::u32string Text = DecodeText(CharSet, Bytes);
    FUZZ_CHECK(Text.size() == Units.size());
    std::u32string Known;
    for (std::size_t i = 0; i < Units.size(); ++i) {
        FUZZ_CHECK(Text[i] == Units[i].Char);
        if (!Units[i].Valid)
            continue;
        const auto One = EncodeChar(CharSet, Units[i].Char);
        if (Units[i].Char == ReplacementChar) {
            // Read from the bytes, but never written: it stands for bytes.
            FUZZ_CHECK(!One);
            continue;
        }
        FUZZ_CHECK(One.has_value());
        FUZZ_CHECK(DecodeText(CharSet, *One) == std::u32string(1, Units[i].Char));
        Known.push_back(Units[i].Char);
    }
    FUZZ_CHECK(DecodeText(CharSet, EncodeKnownText(CharSet, Text)) == Known);

    for (const std::size_t Room :
         {std::size_t{0}, std::size_t{1}, std::size_t{28}, std::size_t{30}, Bytes.size() / 2}) {
        const std::size_t Cut = CharBoundaryBefore(CharSet, Bytes, Room);
        FUZZ_CHECK(Cut <= Bytes.size());
        if (Bytes.size() <= Room) {
            FUZZ_CHECK(Cut == Bytes.size());
            continue;
        }
        FUZZ_CHECK(Cut <= Room);
        std::size_t Edge = 0;
        while (Edge + 1 < Edges.size() && Edges[Edge + 1] <= Room)
            ++Edge;
        // The last edge of a piece that fits.
        FUZZ_CHECK(Cut == Edges[Edge]);
    }
    return 0;
}
