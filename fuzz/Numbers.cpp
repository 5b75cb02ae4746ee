// Numbers from text.
//
// Properties: StrToIntDef never throws; it gives the default exactly when the
// text is not one number (the answer does not depend on the default
// otherwise); it agrees with a plain reading by std::from_chars of the same
// forms (blanks, sign and decimal digits in the 32-bit range, or "$", "x",
// "X", "0x", "0X" and up to 32 bits of hexadecimal digits); the text ends at
// a zero byte; leading blanks change nothing.
#include "platform/system/Numbers.h"
#include "support/FuzzCheck.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool AllOf(std::string_view S, bool (*Accept)(char))
{
    for (char c : S)
        if (!Accept(c))
            return false;
    return true;
}

bool IsDecimal(char c)
{
    return c >= '0' && c <= '9';
}
bool IsHex(char c)
{
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The number the text holds, read another way.
std::optional<std::int32_t> Expected(std::string_view S)
{
    S = S.substr(0, S.find('\0'));
    while (S.starts_with(' '))
        S.remove_prefix(1);

    std::size_t prefix = 0;
    if (S.starts_with("0x") || S.starts_with("0X"))
        prefix = 2;
    else if (S.starts_with('$') || S.starts_with('x') || S.starts_with('X'))
        prefix = 1;
    if (prefix != 0) {
        const std::string_view digits = S.substr(prefix);
        if (digits.empty() || !AllOf(digits, IsHex))
            return std::nullopt;
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc() || end != digits.data() + digits.size() || value > 0xFFFFFFFFu)
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (S.starts_with('+') || S.starts_with('-')) {
        negative = S.front() == '-';
        S.remove_prefix(1);
    }
    if (S.empty() || !AllOf(S, IsDecimal))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(S.data(), S.data() + S.size(), value);
    if (error != std::errc() || end != S.data() + S.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t Convert(std::string_view S, std::int32_t Default)
{
    try {
        return StrToIntDef(S, Default);
    } catch (...) {
        FuzzCheckFailed("StrToIntDef threw", __FILE__, __LINE__);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);

    const std::int32_t withZero = Convert(text, 0);
    const std::int32_t withMinus = Convert(text, -1);
    const std::optional<std::int32_t> expected = Expected(text);
    if (expected) {
        FUZZ_CHECK(withZero == *expected && withMinus == *expected);
    } else {
        FUZZ_CHECK(withZero == 0 && withMinus == -1);
    }

    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        FUZZ_CHECK(Convert(text.substr(0, zero), 0) == withZero);
    FUZZ_CHECK(Convert(" " + std::string(text), 0) == withZero);
    return 0;
}
