#pragma once

#include "platform/system/FileStream.h"

#include <optional>
#include <string>

// Every byte from the stream's position to its end, read in one go (the
// buffer is sized from the file's length). Nothing when reading fails.
std::optional<std::string> ReadAll(TFileStream& Stream);
