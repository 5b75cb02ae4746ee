#include "platform/system/TextLines.h"

#include "platform/system/FileStream.h"
#include "platform/system/ReadAll.h"

#include <sys/stat.h>
#include <utility>

void TTextLines::iterator::FindLineEnd()
{
    const TLineBounds bounds = FindLineBounds(FLine, FEnd);
    FLineEnd = bounds.End;
    FNext = bounds.Next;
}

void TTextLines::iterator::Advance()
{
    const char* next = FNext;
    if (next == FEnd) { // no more text, or only the last line's end
        FLine = FLineEnd = nullptr;
        return;
    }
    FLine = next;
    FindLineEnd();
}

std::string LoadTextFile(const std::string& Path)
{
    TFileStream stream(Path, TFileAccess::Read, TFileShare::DenyWrite);
    // A folder or a device opens on Linux but is no text file.
    struct stat st;
    if (::fstat(stream.Handle(), &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError(Path);
    auto bytes = ReadAll(stream);
    if (!bytes)
        throw EFOpenError(Path);
    return std::move(*bytes);
}
