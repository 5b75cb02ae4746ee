#pragma once

// File entries for names as a listing would record them at this moment: each
// path with the identity of the file it names now, for tests that run the
// update over paths.
#include "core/FileEntries.h"
#include "platform/system/FileIdentity.h"

#include <string>
#include <vector>

inline std::vector<TFileEntry> ListedNow(const std::vector<std::string>& Paths)
{
    std::vector<TFileEntry> Entries;
    for (const std::string& Path : Paths)
        Entries.push_back({Path, IdentityOf(Path), {}});
    return Entries;
}

// The entry of an item that is its own entry.
inline const TFileEntry& EntryItself(const TFileEntry& Entry)
{
    return Entry;
}
