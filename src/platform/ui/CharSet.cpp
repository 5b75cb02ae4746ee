#include "platform/ui/CharSet.h"

#include "platform/system/CodePages.h"

QString TextOfBytes(TCharSet CharSet, std::string_view Bytes)
{
    return QString::fromStdString(CharSet == TCharSet::Cyrillic ? Cp1251ToUtf8(Bytes) : Cp1252ToUtf8(Bytes));
}

std::string BytesOfText(TCharSet CharSet, const QString& Text)
{
    const std::string Utf8 = Text.toStdString();
    return CharSet == TCharSet::Cyrillic ? Utf8ToCp1251(Utf8) : Utf8ToCp1252(Utf8);
}

char ByteOfChar(TCharSet CharSet, char32_t Char)
{
    const std::string Bytes = BytesOfText(CharSet, QString::fromUcs4(&Char, 1));
    return Bytes.size() == 1 ? Bytes[0] : '?';
}

QChar CharOfByte(TCharSet CharSet, char Byte)
{
    const auto b = static_cast<unsigned char>(Byte);
    // Every character of both tables lies below U+10000.
    return QChar(static_cast<char16_t>(CharSet == TCharSet::Cyrillic ? Cp1251ToUnicode(b) : Cp1252ToUnicode(b)));
}
