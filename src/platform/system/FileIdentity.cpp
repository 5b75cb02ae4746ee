/*
 * Identifies a path's file through stat.
 */
#include "platform/system/FileIdentity.h"

#include <sys/stat.h>

TFileIdentity IdentityOf(const std::string& Path)
{
    struct stat st;
    // Two paths that both fail compare equal.
    if (::stat(Path.c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}
