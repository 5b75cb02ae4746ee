#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A folder chosen for a load that cannot be read: what() is Reason, a space
// and the path as passed.
class EFolderOpenError : public std::runtime_error {
public:
    static constexpr std::string_view Reason = "Cannot open folder";
    explicit EFolderOpenError(const std::string& Folder);
};

// Opens the folder to read its names and closes it again; throws
// EFolderOpenError when it cannot (missing, not a folder, no permission).
void CheckFolderReadable(const std::string& Folder);
