/*
 * Judges by the name's extension alone, whatever the file holds.
 */
#include "tag/Mp3Name.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/Paths.h"

bool IsMp3Name(std::string_view FileName)
{
    return SameTextAscii(ExtractFileExt(FileName), ".mp3");
}
