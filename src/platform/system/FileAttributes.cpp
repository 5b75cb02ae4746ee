#include "platform/system/FileAttributes.h"

#include <sys/stat.h>
#include <utility>

bool FileExists(const std::string& Path)
{
    struct stat st;
    return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TWritableAttributes::TWritableAttributes(TFileStream File) : FFile(std::move(File))
{
    if ((FFile.Mode() & S_IWUSR) == 0)
        FChanged = FFile.SetMode(FFile.Mode() | S_IWUSR);
}

TWritableAttributes::~TWritableAttributes()
{
    Restore();
}

void TWritableAttributes::Restore()
{
    if (FChanged)
        FFile.SetMode(FFile.Mode());
    FChanged = false;
    FFile.Close(); // only read, so nothing of it can fail to reach the file
}
