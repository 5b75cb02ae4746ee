#include "platform/system/TextLines.h"

#include "platform/system/FileStream.h"
#include "platform/system/ReadAll.h"

#include <sys/stat.h>
#include <utility>

void TTextLines::iterator::FindLineEnd()
{
    const char* q = FLine;
    while (q != FEnd && *q != '\r' && *q != '\n')
        ++q;
    FLineEnd = q;
}

void TTextLines::iterator::Advance()
{
    const char* q = FLineEnd;
    const char* next = q == FEnd ? FEnd : q + ((*q == '\r' && q + 1 != FEnd && q[1] == '\n') ? 2 : 1);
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
