#include "platform/system/CharSets.h"

#include "platform/system/CodePages.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <optional>
#include <stdexcept>

namespace {

// UTF-32 in the machine's own byte order: the form a char32_t has in memory.
constexpr const char* Utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

bool IsTableSet(TCharSet CharSet)
{
    return CharSet == TCharSet::Western || CharSet == TCharSet::Cyrillic;
}

// An iconv conversion descriptor, closed when it goes.
class TIconv {
public:
    TIconv(const char* To, const char* From) : FHandle(iconv_open(To, From))
    {
        // iconv_open's documented failure value.
        if (FHandle == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
            throw std::runtime_error(std::string("No converter from ") + From + " to " + To);
    }
    ~TIconv() { iconv_close(FHandle); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Converts from In as far as Out has room. Gives the bytes of In used
    // and of Out written, and errno's value on a stop (0 when all of In was
    // converted). The state is reset afterwards; every set here is stateless
    // anyway.
    struct TStep {
        std::size_t Used = 0;
        std::size_t Written = 0;
        int Error = 0;
    };
    TStep Convert(std::string_view In, char* Out, std::size_t OutSize)
    {
        char* InPtr = const_cast<char*>(In.data()); // iconv does not write through it
        std::size_t InLeft = In.size();
        char* OutPtr = Out;
        std::size_t OutLeft = OutSize;
        TStep Step;
        if (iconv(FHandle, &InPtr, &InLeft, &OutPtr, &OutLeft) == static_cast<std::size_t>(-1))
            Step.Error = errno;
        Step.Used = In.size() - InLeft;
        Step.Written = OutSize - OutLeft;
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        return Step;
    }

private:
    iconv_t FHandle;
};

char32_t TableChar(TCharSet CharSet, unsigned char Byte)
{
    return CharSet == TCharSet::Cyrillic ? Cp1251ToUnicode(Byte) : Cp1252ToUnicode(Byte);
}

// The piece of Bytes at Offset, decoded by Decoder (one character at most:
// the output has room for one).
TCharUnit NextUnit(TIconv& Decoder, std::string_view Bytes, std::size_t Offset)
{
    const std::string_view Rest = Bytes.substr(Offset);
    char32_t Char = 0;
    const TIconv::TStep Step = Decoder.Convert(Rest, reinterpret_cast<char*>(&Char), sizeof Char);
    if (Step.Written == sizeof Char && Step.Used > 0)
        return {Char, Step.Used, true};
    if (Step.Error == EINVAL)
        return {ReplacementChar, Rest.size(), false}; // a character cut short by the end
    return {ReplacementChar, 1, false};
}

// The bytes of one character through the set's table, or through Encoder
// (from UTF-32 to the set) for the others.
std::optional<std::string> EncodeOne(TCharSet CharSet, TIconv* Encoder, char32_t Char)
{
    if (Char == ReplacementChar || (Char >= 0xD800 && Char <= 0xDFFF) || Char > 0x10FFFF)
        return std::nullopt;
    if (!Encoder) {
        const std::optional<unsigned char> Byte = CharSet == TCharSet::Cyrillic ? UnicodeToCp1251(Char)
                                                                                : UnicodeToCp1252(Char);
        if (!Byte)
            return std::nullopt;
        return std::string(1, static_cast<char>(*Byte));
    }
    char Out[8];
    const TIconv::TStep Step = Encoder->Convert(std::string_view(reinterpret_cast<const char*>(&Char), sizeof Char),
                                                Out, sizeof Out);
    if (Step.Error != 0 || Step.Used != sizeof Char || Step.Written == 0)
        return std::nullopt;
    return std::string(Out, Step.Written);
}

} // namespace

std::string_view IconvName(TCharSet CharSet)
{
    switch (CharSet) {
    case TCharSet::Western: return "CP1252";
    case TCharSet::Cyrillic: return "CP1251";
    case TCharSet::CentralEuropean: return "CP1250";
    case TCharSet::Greek: return "CP1253";
    case TCharSet::Turkish: return "CP1254";
    case TCharSet::Baltic: return "CP1257";
    case TCharSet::Chinese: return "GB18030";
    case TCharSet::Japanese: return "CP932";
    case TCharSet::TraditionalChinese: return "CP950";
    case TCharSet::Korean: return "CP949";
    case TCharSet::Unicode: return "UTF-8";
    }
    return "UTF-8";
}

std::vector<TCharUnit> CharUnits(TCharSet CharSet, std::string_view Bytes)
{
    std::vector<TCharUnit> Units;
    Units.reserve(Bytes.size());
    if (IsTableSet(CharSet)) {
        for (const char c : Bytes)
            Units.push_back({TableChar(CharSet, static_cast<unsigned char>(c)), 1, true});
        return Units;
    }
    if (Bytes.empty())
        return Units;
    TIconv Decoder(Utf32, std::string(IconvName(CharSet)).c_str());
    for (std::size_t i = 0; i < Bytes.size();) {
        Units.push_back(NextUnit(Decoder, Bytes, i));
        i += Units.back().Size;
    }
    return Units;
}

std::u32string DecodeText(TCharSet CharSet, std::string_view Bytes)
{
    std::u32string Text;
    Text.reserve(Bytes.size());
    for (const TCharUnit& Unit : CharUnits(CharSet, Bytes))
        Text.push_back(Unit.Char);
    return Text;
}

std::optional<std::string> EncodeChar(TCharSet CharSet, char32_t Char)
{
    if (IsTableSet(CharSet))
        return EncodeOne(CharSet, nullptr, Char);
    TIconv Encoder(std::string(IconvName(CharSet)).c_str(), Utf32);
    return EncodeOne(CharSet, &Encoder, Char);
}

std::string EncodeKnownText(TCharSet CharSet, std::u32string_view Text)
{
    std::optional<TIconv> Encoder;
    if (!IsTableSet(CharSet) && !Text.empty())
        Encoder.emplace(std::string(IconvName(CharSet)).c_str(), Utf32);
    std::string Bytes;
    Bytes.reserve(Text.size());
    for (const char32_t Char : Text)
        if (const std::optional<std::string> One = EncodeOne(CharSet, Encoder ? &*Encoder : nullptr, Char))
            Bytes += *One;
    return Bytes;
}

std::size_t CharBoundaryBefore(TCharSet CharSet, std::string_view Bytes, std::size_t Max)
{
    if (Bytes.size() <= Max)
        return Bytes.size();
    if (IsTableSet(CharSet))
        return Max; // one byte, one character
    std::size_t End = 0;
    // The whole text is read: a prefix could end inside what the converter
    // takes for a longer sequence (glibc reads UTF-8 leads of up to six
    // bytes before it refuses them) and read its pieces differently.
    for (const TCharUnit& Unit : CharUnits(CharSet, Bytes)) {
        if (End + Unit.Size > Max)
            break;
        End += Unit.Size;
    }
    return End;
}

std::string_view CutAtCharBoundary(TCharSet CharSet, std::string_view Bytes, std::size_t Max)
{
    return Bytes.substr(0, CharBoundaryBefore(CharSet, Bytes, Max));
}
