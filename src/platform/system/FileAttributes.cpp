#include "platform/system/FileAttributes.h"

#include <sys/stat.h>

bool FileExists(const std::string& Path)
{
    struct stat st;
    return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<mode_t> FileGetAttr(const std::string& Path)
{
    struct stat st;
    if (::stat(Path.c_str(), &st) != 0)
        return std::nullopt;
    return st.st_mode & 07777;
}

bool FileSetAttr(const std::string& Path, mode_t Mode)
{
    return ::chmod(Path.c_str(), Mode & 07777) == 0;
}

TWritableAttributes::TWritableAttributes(std::string Path)
    : FPath(std::move(Path)), FMode(FileGetAttr(FPath))
{
    if (FMode && (*FMode & S_IWUSR) == 0)
        FileSetAttr(FPath, *FMode | S_IWUSR);
}

TWritableAttributes::TWritableAttributes(std::string Path, mode_t Mode)
    : FPath(std::move(Path)), FMode(Mode)
{
    if (FMode && (*FMode & S_IWUSR) == 0)
        FileSetAttr(FPath, *FMode | S_IWUSR);
}

TWritableAttributes::~TWritableAttributes()
{
    // Put the exact mode back; chmod only when it was changed.
    if (FMode && (*FMode & S_IWUSR) == 0)
        FileSetAttr(FPath, *FMode);
}
