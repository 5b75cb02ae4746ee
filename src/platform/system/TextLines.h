#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a text. A line ends at CR, LF or CR LF (LF CR is two line ends,
// with an empty line between them); a line end at the very end of the text
// adds no empty line and the last line needs none; a zero byte ends the text.
// Lines keep their blanks, and blank lines count.
std::vector<std::string> SplitLines(std::string_view Text);

// The lines of a file, read whole in one go while others may read it but not
// write it, and closed before it is split. A name that is missing, cannot be
// opened or read, or is not a regular file throws EFOpenError.
std::vector<std::string> LoadLines(const std::string& Path);
