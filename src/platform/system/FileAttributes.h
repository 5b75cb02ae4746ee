#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// A path names an existing regular file (links followed); folders and
// devices do not count.
bool FileExists(const std::string& Path);

// File attributes are the file's permission bits. "Read-only" is a clear
// owner-write bit.
std::optional<mode_t> FileGetAttr(const std::string& Path);
bool FileSetAttr(const std::string& Path, mode_t Mode);

// Remembers a file's mode, makes the file writable for its owner, and puts
// the exact mode back when it goes out of scope (also on an exception).
// A failure to read or change the mode is ignored, as a write will show it.
class TWritableAttributes {
public:
    explicit TWritableAttributes(std::string Path);
    // For a mode the caller has just read.
    TWritableAttributes(std::string Path, mode_t Mode);
    ~TWritableAttributes();
    TWritableAttributes(const TWritableAttributes&) = delete;
    TWritableAttributes& operator=(const TWritableAttributes&) = delete;

private:
    std::string FPath;
    std::optional<mode_t> FMode;
};
