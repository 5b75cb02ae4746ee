#include "platform/system/IniFile.h"

#include "platform/system/FileStream.h"
#include "platform/system/ReadAll.h"

#include <optional>

namespace {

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

} // namespace

std::size_t TIniFile::TNameHash::operator()(std::string_view Name) const noexcept
{
    std::size_t h = 14695981039346656037ull; // FNV-1a
    for (char c : Name) {
        h ^= static_cast<unsigned char>(LowerAscii(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool TIniFile::TNameEqual::operator()(std::string_view A, std::string_view B) const noexcept
{
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (LowerAscii(A[i]) != LowerAscii(B[i]))
            return false;
    return true;
}

TIniFile::TIniFile(const std::string& FileName) : FFileName(FileName)
{
    // Open without a lock, as the profile functions let others write the
    // file meanwhile. A missing or unreadable file simply has no sections.
    std::optional<std::string> text;
    try {
        if (auto stream = TFileStream::OpenExisting(FileName, TFileAccess::Read, TFileShare::DenyNone))
            text = ReadAll(*stream);
    } catch (const EFOpenError&) {
    }
    if (text)
        Parse(*text);
}

TIniFile TIniFile::FromText(std::string_view Text)
{
    TIniFile ini;
    ini.Parse(Text);
    return ini;
}

void TIniFile::Parse(std::string_view Text)
{
    if (Text.starts_with("\xEF\xBB\xBF"))
        Text.remove_prefix(3);

    TSection* section = nullptr; // null before the first section and in repeated ones
    const char* p = Text.data();
    const char* const end = p + Text.size();
    while (p != end) {
        const char* q = p;
        while (q != end && *q != '\r' && *q != '\n')
            ++q;
        std::string_view line = TrimBlanks(std::string_view(p, static_cast<std::size_t>(q - p)));
        p = q == end ? end : q + ((*q == '\r' && q + 1 != end && q[1] == '\n') ? 2 : 1);

        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.rfind(']');
            if (close != std::string_view::npos) {
                const auto [it, added] = FSections.try_emplace(std::string(TrimBlanks(line.substr(1, close - 1))));
                section = added ? &it->second : nullptr;
                continue;
            }
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || !section)
            continue;
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        if (key.empty())
            continue;
        const auto [it, added] = section->Values.try_emplace(std::string(key));
        if (added) {
            it->second = CleanValue(line.substr(equals + 1));
            section->Names.emplace_back(key);
        }
    }
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view Section) const
{
    const auto it = FSections.find(Section);
    return it == FSections.end() ? nullptr : &it->second;
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Key, std::string_view Default) const
{
    if (const TSection* section = FindSection(Section)) {
        const auto it = section->Values.find(Key);
        if (it != section->Values.end())
            return it->second;
    }
    return std::string(Default);
}

bool TIniFile::SectionExists(std::string_view Section) const
{
    return FindSection(Section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view Section, std::string_view Key) const
{
    const TSection* section = FindSection(Section);
    return section && section->Values.contains(Key);
}

std::size_t TIniFile::KeyCount(std::string_view Section) const
{
    const TSection* section = FindSection(Section);
    return section ? section->Names.size() : 0;
}

const std::vector<std::string>& TIniFile::ReadSection(std::string_view Section) const
{
    static const std::vector<std::string> none;
    const TSection* section = FindSection(Section);
    return section ? section->Names : none;
}
