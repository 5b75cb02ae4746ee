// The Windows-1251 and Windows-1252 conversions and the display of system
// text.
//
// Properties: every byte survives bytes -> UTF-8 -> bytes in both code pages,
// and the UTF-8 is well formed with one character per byte, each the table's
// character; UTF-8 -> bytes gives at most one byte per input byte and a
// result that survives the way back; well-formed UTF-8 of characters the
// table holds comes back unchanged; system text is well-formed UTF-8, is kept
// as it is when it already was, and converting it again changes nothing.
#include "platform/system/CodePages.h"
#include "support/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The characters of well-formed UTF-8 (shortest forms, no surrogates, at
// most U+10FFFF), or nothing.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view S)
{
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < S.size();) {
        const auto b0 = static_cast<unsigned char>(S[i]);
        const std::size_t size = b0 < 0x80 ? 1 : b0 >= 0xF8 ? 0 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
        if (size == 0 || i + size > S.size())
            return std::nullopt;
        char32_t c = size == 1 ? b0 : b0 & (0x7F >> size);
        for (std::size_t k = 1; k < size; ++k) {
            const auto b = static_cast<unsigned char>(S[i + k]);
            if ((b & 0xC0) != 0x80)
                return std::nullopt;
            c = c << 6 | (b & 0x3F);
        }
        const char32_t shortest = size == 1 ? 0 : size == 2 ? 0x80 : size == 3 ? 0x800 : 0x10000;
        if (c < shortest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        chars.push_back(c);
        i += size;
    }
    return chars;
}

struct TCodePage {
    char32_t (*ToUnicode)(unsigned char);
    std::string (*ToUtf8)(std::string_view);
    std::string (*FromUtf8)(std::string_view);
};

constexpr TCodePage CodePages[] = {
    {Cp1251ToUnicode, Cp1251ToUtf8, Utf8ToCp1251},
    {Cp1252ToUnicode, Cp1252ToUtf8, Utf8ToCp1252},
};

void CheckCodePage(const TCodePage& Page, std::string_view Input)
{
    // Bytes to UTF-8 and back.
    const std::string utf8 = Page.ToUtf8(Input);
    const auto chars = DecodeUtf8(utf8);
    FUZZ_CHECK(chars && chars->size() == Input.size());
    for (std::size_t i = 0; i < Input.size(); ++i)
        FUZZ_CHECK((*chars)[i] == Page.ToUnicode(static_cast<unsigned char>(Input[i])));
    FUZZ_CHECK(Page.FromUtf8(utf8) == Input);

    // Any text to bytes, and back where every character has its byte.
    const std::string bytes = Page.FromUtf8(Input);
    FUZZ_CHECK(bytes.size() <= Input.size());
    FUZZ_CHECK(Page.FromUtf8(Page.ToUtf8(bytes)) == bytes);
    const auto inputChars = DecodeUtf8(Input);
    if (inputChars) {
        FUZZ_CHECK(bytes.size() == inputChars->size());
        if (std::count(bytes.begin(), bytes.end(), '?') == std::count(Input.begin(), Input.end(), '?'))
            FUZZ_CHECK(Page.ToUtf8(bytes) == Input);
    } else {
        FUZZ_CHECK(bytes.find('?') != std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view input(reinterpret_cast<const char*>(Data), Size);
    for (const TCodePage& page : CodePages)
        CheckCodePage(page, input);

    const std::string shown = SystemTextToUtf8(input);
    const auto shownChars = DecodeUtf8(shown);
    FUZZ_CHECK(shownChars.has_value());
    if (DecodeUtf8(input))
        FUZZ_CHECK(shown == input);
    else
        // Each stray byte became one character of two or three bytes.
        FUZZ_CHECK(shown.size() > input.size() && shownChars->size() <= input.size());
    FUZZ_CHECK(SystemTextToUtf8(shown) == shown);
    // Text without bytes from 128 up is the same in every form.
    if (std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        FUZZ_CHECK(shown == input && Cp1251ToUtf8(input) == input && Cp1252ToUtf8(input) == input);
    return 0;
}
