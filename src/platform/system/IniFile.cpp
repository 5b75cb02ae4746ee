#include "platform/system/IniFile.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/FileStream.h"
#include "platform/system/ReadAll.h"
#include "platform/system/TextLines.h"

#include <optional>
#include <utility>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view S)
{
    while (!S.empty() && IsBlank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back()))
        S.remove_suffix(1);
    return S;
}

// The value as the profile functions hand it out.
std::string_view CleanValue(std::string_view Raw)
{
    std::string_view v = TrimBlanks(Raw.substr(0, Raw.find('\0')));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v.substr(0, TIniFile::MaxValueLength);
}

// What one line of the text is. Lines end at CR, LF or CR LF.
enum class TLineKind { Other, Section, Key };

struct TLine {
    TLineKind Kind = TLineKind::Other;
    std::string_view Name;  // the section's or the key's
    std::string_view Value; // a key's, cleaned
    const char* Next;       // where the next line begins
};

TLine ReadLine(const char* Begin, const char* End)
{
    const TLineBounds bounds = FindLineBounds(Begin, End);
    TLine result;
    result.Next = bounds.Next;

    const std::string_view line = TrimBlanks(std::string_view(Begin, static_cast<std::size_t>(bounds.End - Begin)));
    if (line.empty() || line.front() == ';')
        return result;
    if (line.front() == '[') {
        const auto close = line.rfind(']');
        if (close != std::string_view::npos) {
            result.Kind = TLineKind::Section;
            result.Name = TrimBlanks(line.substr(1, close - 1));
            return result;
        }
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return result;
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    if (key.empty())
        return result;
    result.Kind = TLineKind::Key;
    result.Name = key;
    result.Value = CleanValue(line.substr(equals + 1));
    return result;
}

} // namespace

TIniFile::TIniFile(const std::string& FileName) : FFileName(FileName)
{
    // Open without a lock, as the profile functions let others write the
    // file meanwhile. A missing or unreadable file simply has no sections.
    try {
        if (auto stream = TFileStream::OpenExisting(FileName, TFileAccess::Read, TFileShare::DenyNone))
            if (auto text = ReadAll(*stream))
                FText = std::move(*text);
    } catch (const EFOpenError&) {
    }
}

TIniFile TIniFile::FromText(std::string_view Text)
{
    TIniFile ini;
    ini.FText = Text;
    return ini;
}

std::string_view TIniFile::Content() const
{
    const std::string_view text = FText;
    return text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text;
}

// ---- Walking the key lines --------------------------------------------------

TIniFile::TKeyLines TIniFile::KeyLines(std::string_view Section) const
{
    // The first header of that name begins the section; the next header of
    // any name ends it.
    const std::string_view text = Content();
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* body = nullptr;
    while (p != end) {
        const TLine line = ReadLine(p, end);
        if (line.Kind == TLineKind::Section) {
            if (body)
                return TKeyLines(std::string_view(body, static_cast<std::size_t>(p - body)));
            if (SameTextAscii(line.Name, Section))
                body = line.Next;
        }
        p = line.Next;
    }
    return TKeyLines(body ? std::string_view(body, static_cast<std::size_t>(end - body)) : std::string_view());
}

void TIniFile::TKeyLines::iterator::Advance()
{
    while (FNext != FEnd) {
        const TLine line = ReadLine(FNext, FEnd);
        FNext = line.Next;
        if (line.Kind == TLineKind::Key) {
            FLine = {line.Name, line.Value};
            FDone = false;
            return;
        }
    }
    FDone = true;
}

std::string_view TIniFile::TKeyLines::Value(std::string_view Key, std::string_view Default) const
{
    for (const TKeyLine& line : *this)
        if (SameTextAscii(line.Key, Key))
            return line.Value;
    return Default;
}
