#include "platform/system/Paths.h"

std::string_view ExtractFileName(std::string_view Path)
{
    const auto slash = Path.rfind('/');
    return slash == std::string_view::npos ? Path : Path.substr(slash + 1);
}

std::string_view ExtractFilePath(std::string_view Path)
{
    const auto slash = Path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : Path.substr(0, slash + 1);
}

std::string_view ExtractFileExt(std::string_view Path)
{
    const auto dot = Path.find_last_of("./");
    if (dot == std::string_view::npos || Path[dot] != '.')
        return {};
    return Path.substr(dot);
}

std::string_view ExtractFileDrive(std::string_view)
{
    return {};
}

bool SameTextAscii(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        char a = A[i], b = B[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}
