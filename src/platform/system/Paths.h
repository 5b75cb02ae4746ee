#pragma once

#include <string_view>

// Path parts with "/" as the only separator; there are no drives.

// Everything after the last "/" (the whole path when there is none).
std::string_view ExtractFileName(std::string_view Path);
// The folder: everything up to and including the last "/" (empty when none).
std::string_view ExtractFilePath(std::string_view Path);
// From the last dot to the end, provided no "/" follows that dot; else empty.
std::string_view ExtractFileExt(std::string_view Path);
