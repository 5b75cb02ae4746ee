#pragma once

#include "platform/system/FileIdentity.h"

#include <string>
#include <vector>

class TID3TagV1;
struct TListRead;

// One entry of the file list: what it was listed from.
struct TFileEntry {
    std::string Path;       // the name as listed, in the file system's bytes
    TFileIdentity Identity; // the file that name led to when it was listed
    std::string Caption;    // what the list shows, as tag bytes or file name
};

// The file list's entries, in list order.
class TFileEntries {
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    // An index out of range throws std::out_of_range.
    const TFileEntry& At(int Item) const;
    // Appends an entry; gives its index.
    int Add(TFileEntry Entry);
    // False when the entry had this caption already.
    bool SetCaption(int Item, const std::string& Caption);
    void Clear();

private:
    std::vector<TFileEntry> FEntries;
};

// The entry of a file listed by name: its tag read into Tag (cleared first,
// no event fired) gives the caption, and the read gives the identity. A name
// that is not read (not named ".mp3", or no regular file) is looked up once
// for it; a name that leads nowhere keeps the identity of no file. Throws
// EFOpenError for a file that exists but cannot be opened.
TFileEntry ListFileEntry(TID3TagV1& Tag, std::string Path);
// The same entry from the read made ahead of its turn (core/ListAhead.h) for
// this very name, taken as the read at the turn would have been; null Ahead:
// the read is made now.
TFileEntry ListFileEntry(TID3TagV1& Tag, std::string Path, const TListRead* Ahead);
