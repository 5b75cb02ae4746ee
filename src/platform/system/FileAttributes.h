#pragma once

#include <string>

#include "platform/system/FileStream.h"

// A path names an existing regular file (links followed); folders and
// devices do not count.
bool FileExists(const std::string& Path);

// File attributes are the file's permission bits. "Read-only" is a clear
// owner-write bit.
//
// Makes an open file writable for its owner and puts the exact mode back,
// both through the open file itself, never by path: a path that has come to
// name another file meanwhile never receives the mode. Holds the file open
// until the mode is back: at Restore(), or when it goes out of scope (also on
// an exception). A file its owner may already write is left alone, without a
// system call. A failure to change the mode is ignored, as a write will show
// it.
class TWritableAttributes {
public:
    // Takes a stream from TFileStream::OpenExisting, which noted its mode.
    explicit TWritableAttributes(TFileStream File);
    ~TWritableAttributes();
    TWritableAttributes(const TWritableAttributes&) = delete;
    TWritableAttributes& operator=(const TWritableAttributes&) = delete;

    // Puts the exact mode back and closes the file; later calls do nothing.
    void Restore();

private:
    TFileStream FFile;
    bool FChanged = false;
};
