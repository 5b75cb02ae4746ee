/*
 * Converts between Windows-1251 bytes and Qt strings, whole texts going by way of UTF-8.
 */
#include "platform/ui/Cp1251Text.h"

#include "platform/system/CodePages.h"

QString FromCp1251(std::string_view Bytes)
{
    return QString::fromStdString(Cp1251ToUtf8(Bytes));
}

std::string ToCp1251(const QString& Text)
{
    return Utf8ToCp1251(Text.toStdString());
}

char Cp1251ByteOf(char32_t Char)
{
    const std::string Bytes = Utf8ToCp1251(QString::fromUcs4(&Char, 1).toStdString());
    // Exactly one byte is expected; a result of any other length falls back to '?'.
    return Bytes.size() == 1 ? Bytes[0] : '?';
}

QChar Cp1251CharOf(char Byte)
{
    // Every character of the table lies below U+10000.
    return QChar(static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(Byte))));
}
