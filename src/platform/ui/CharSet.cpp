/*
 * Converts between the byte strings that controls keep and the Qt strings they show, through UTF-8
 * for two sets and UTF-32 for the rest. The single-character functions skip the quick paths and go
 * straight to the general codec.
 */
#include "platform/ui/CharSet.h"

#include "platform/system/CodePages.h"

QString TextOfBytes(TCharSet CharSet, std::string_view Bytes)
{
    // The two table sets the window shows most take their quick way.
    if (CharSet == TCharSet::Cyrillic)
        return QString::fromStdString(Cp1251ToUtf8(Bytes));
    if (CharSet == TCharSet::Western)
        return QString::fromStdString(Cp1252ToUtf8(Bytes));
    return QString::fromStdU32String(DecodeText(CharSet, Bytes));
}

std::string BytesOfText(TCharSet CharSet, const QString& Text)
{
    if (CharSet == TCharSet::Cyrillic)
        return Utf8ToCp1251(Text.toStdString());
    if (CharSet == TCharSet::Western)
        return Utf8ToCp1252(Text.toStdString());
    std::string Bytes;
    // Walking UTF-32 takes a surrogate pair as one character, so one the set lacks gives a single
    // "?", not two.
    for (const char32_t Char : Text.toStdU32String())
        Bytes += EncodeChar(CharSet, Char).value_or("?");
    return Bytes;
}

std::string KnownBytesOfText(TCharSet CharSet, const QString& Text)
{
    return EncodeKnownText(CharSet, Text.toStdU32String());
}

std::optional<std::string> BytesOfChar(TCharSet CharSet, char32_t Char)
{
    return EncodeChar(CharSet, Char);
}

char ByteOfChar(TCharSet CharSet, char32_t Char)
{
    const std::optional<std::string> Bytes = EncodeChar(CharSet, Char);
    return Bytes && Bytes->size() == 1 ? (*Bytes)[0] : '?';
}

QChar CharOfByte(TCharSet CharSet, char Byte)
{
    // An empty result falls back to the replacement mark, as front() on an empty string is
    // undefined.
    const std::u32string Chars = DecodeText(CharSet, std::string_view(&Byte, 1));
    // Every character of one byte lies below U+10000.
    return QChar(static_cast<char16_t>(Chars.empty() ? ReplacementChar : Chars.front()));
}
