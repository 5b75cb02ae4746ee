#include "platform/system/IniFile.h"

#include "platform/system/FileStream.h"
#include "platform/system/ReadAll.h"
#include "platform/system/TextLines.h"

#include <optional>
#include <utility>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

bool EqualNames(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (LowerAscii(A[i]) != LowerAscii(B[i]))
            return false;
    return true;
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

// Entries are counted in 32 bits; reaching this takes a text of many GiB.
constexpr std::size_t MaxEntries = 0x7FFFFFFF;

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
            if (EqualNames(line.Name, Section))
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
        if (EqualNames(line.Key, Key))
            return line.Value;
    return Default;
}

// ---- The index of names --------------------------------------------------

std::uint32_t TIniFile::HashOf(bool IsSection, std::uint32_t Section, std::string_view Name)
{
    std::uint32_t h = 2166136261u; // FNV-1a over the lower-case name
    for (char c : Name) {
        h ^= static_cast<unsigned char>(LowerAscii(c));
        h *= 16777619u;
    }
    // Mixed with the section, so that File1 of one section and of another
    // land apart, then spread over the low bits the table uses.
    h ^= IsSection ? 0x9E3779B9u : Section * 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

std::uint32_t TIniFile::Find(bool IsSection, std::uint32_t Section, std::string_view Name, std::uint32_t Hash) const
{
    if (FSlots.empty())
        return None;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = Hash & mask; FSlots[i] != 0; i = (i + 1) & mask) {
        const std::uint32_t index = FSlots[i] - 1;
        const TEntry& e = FEntries[index];
        if (e.Hash == Hash && e.IsSection == IsSection && (IsSection || e.Section == Section) &&
            EqualNames(Text(e.Name), Name))
            return index;
    }
    return None;
}

void TIniFile::Grow() const
{
    // At most half full, so that probe runs stay short.
    std::vector<std::uint32_t> slots(FSlots.empty() ? 64 : FSlots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t index = 0; index < FEntries.size(); ++index) {
        std::size_t i = FEntries[index].Hash & mask;
        while (slots[i] != 0)
            i = (i + 1) & mask;
        slots[i] = index + 1;
    }
    FSlots = std::move(slots);
}

bool TIniFile::Add(const TEntry& Entry) const
{
    if (FEntries.size() >= MaxEntries || Find(Entry.IsSection, Entry.Section, Text(Entry.Name), Entry.Hash) != None)
        return false;
    FEntries.push_back(Entry);
    if (FEntries.size() * 2 > FSlots.size()) {
        Grow(); // places every entry, the new one among them
        return true;
    }
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = Entry.Hash & mask;
    while (FSlots[i] != 0)
        i = (i + 1) & mask;
    FSlots[i] = static_cast<std::uint32_t>(FEntries.size());
    return true;
}

void TIniFile::Index() const
{
    if (FIndexed)
        return;
    FIndexed = true;
    const std::string_view text = FText;
    // A place in FText of a view into it.
    const auto spanOf = [&text](std::string_view Part) {
        return TSpan{static_cast<std::size_t>(Part.data() - text.data()), Part.size()};
    };

    const std::string_view content = Content();
    std::uint32_t section = None; // None before the first section and in repeated ones
    const char* p = content.data();
    const char* const end = p + content.size();
    while (p != end) {
        const TLine line = ReadLine(p, end);
        p = line.Next;
        if (line.Kind == TLineKind::Section) {
            const auto number = static_cast<std::uint32_t>(FSections.size());
            const bool added = Add({spanOf(line.Name), {}, number, HashOf(true, 0, line.Name), true});
            if (added)
                FSections.emplace_back();
            section = added ? number : None;
        } else if (line.Kind == TLineKind::Key && section != None) {
            if (Add({spanOf(line.Name), spanOf(line.Value), section, HashOf(false, section, line.Name), false}))
                FSections[section].emplace_back(line.Name);
        }
    }
}

std::uint32_t TIniFile::FindSection(std::string_view Section) const
{
    Index();
    const std::uint32_t index = Find(true, 0, Section, HashOf(true, 0, Section));
    return index == None ? None : FEntries[index].Section;
}

std::uint32_t TIniFile::FindKey(std::string_view Section, std::string_view Key) const
{
    const std::uint32_t section = FindSection(Section);
    return section == None ? None : Find(false, section, Key, HashOf(false, section, Key));
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const
{
    const std::uint32_t index = FindKey(Section, Key);
    return std::string(index == None ? Default : Text(FEntries[index].Value));
}

bool TIniFile::SectionExists(std::string_view Section) const
{
    return FindSection(Section) != None;
}

bool TIniFile::ValueExists(std::string_view Section, std::string_view Key) const
{
    return FindKey(Section, Key) != None;
}

std::size_t TIniFile::KeyCount(std::string_view Section) const
{
    const std::uint32_t section = FindSection(Section);
    return section == None ? 0 : FSections[section].size();
}

const std::vector<std::string>& TIniFile::ReadSection(std::string_view Section) const
{
    static const std::vector<std::string> none;
    const std::uint32_t section = FindSection(Section);
    return section == None ? none : FSections[section];
}
