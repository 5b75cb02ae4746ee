#pragma once

#include "platform/system/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// The entries of a PLS playlist, given the key lines of its "playlist"
// section and the number of entries n it claims: for i from 1 to n, the value
// of the first line of the key "File" + i (the key in any case, i in decimal
// without leading zeros), when there is such a line, in the order of i. That
// is what looking up File1 to File<n> one by one gives, but the work is
// bounded by the lines present and not by the n a playlist claims.
//
// Players write the numbers rising line by line; then the lines are taken as
// they come and nothing is kept per entry. Otherwise the numbered lines are
// put in order in rounds over the lines, each keeping at most Kept of them
// (16 bytes each) at a time, so that the memory stays bounded whatever the
// file holds. Kept must be 2 or more.
void ForEachPlsEntry(const TIniFile::TKeyLines& Lines, std::int32_t Count, std::size_t Kept,
                     const std::function<void(std::string_view Value)>& Visit);

// The same, keeping at most a third of the section's size in memory.
void ForEachPlsEntry(const TIniFile::TKeyLines& Lines, std::int32_t Count,
                     const std::function<void(std::string_view Value)>& Visit);
