/*
 * Each function searches from the right and returns a view into Path, so the caller's text must
 * outlive the result.
 */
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
    // Whichever comes last decides: "a.b/c" finds the slash and has no extension.
    const auto dot = Path.find_last_of("./");
    if (dot == std::string_view::npos || Path[dot] != '.')
        return {};
    return Path.substr(dot);
}
