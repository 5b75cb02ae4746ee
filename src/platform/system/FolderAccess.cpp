/*
 * Tests a folder by really opening it, so the system itself judges type and permission; no
 * descriptor is kept.
 */
#include "platform/system/FolderAccess.h"

#include <fcntl.h>
#include <unistd.h>

EFolderOpenError::EFolderOpenError(const std::string& Folder) : std::runtime_error(std::string(Reason) + ' ' + Folder)
{
}

void CheckFolderReadable(const std::string& Folder)
{
    const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        throw EFolderOpenError(Folder);
    ::close(Fd);
}
