#pragma once

#include "platform/system/FileStream.h"
#include "platform/system/FolderAccess.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a file named on the command line is read as, by its name's ending in
// any case: ".m3u" and ".m3u8" by the M3U reader, ".pls" by the PLS reader,
// anything else listed as a dropped file is.
enum class TArgumentKind { File, M3UPlaylist, PLSPlaylist };

TArgumentKind ArgumentKind(std::string_view Argument);

// The argument made absolute against the current folder, as bytes, without
// resolving links or "." and "..": a rooted argument is taken as it is.
std::string AbsoluteArgument(std::string_view Argument, std::string_view CurrentFolder);

// Why an argument was not loaded, as the message at the end names it. The two
// of the open errors are the words their messages begin with, so that such a
// message about the argument itself shortens to them (LoadErrorReason).
inline constexpr std::string_view ReasonNotFound = "Not found";
inline constexpr std::string_view ReasonCannotOpenFile = EFOpenError::Reason;
inline constexpr std::string_view ReasonCannotOpenFolder = EFolderOpenError::Reason;
inline constexpr std::string_view ReasonNotAFile = "Not a file";
inline constexpr std::string_view ReasonNoCurrentFolder = "Current folder not found";

// How one argument is loaded, after a look at what its name leads to.
enum class TArgumentLoad {
    Skip,        // an empty argument: nothing to load, nothing to say
    File,        // listed as a dropped file is
    M3UPlaylist, // read by the playlist readers
    PLSPlaylist,
    Folder,   // its MP3 files, as the Directory entry loads a folder
    NotLoaded // named in the message at the end, with Reason
};

struct TArgumentPlan {
    TArgumentLoad Load = TArgumentLoad::Skip;
    std::string Path;        // absolute, for every load but Skip and NotLoaded
    std::string_view Reason; // for NotLoaded
};

// Looks at what the argument names (links followed): a folder is loaded as a
// folder whatever its name; a name that leads nowhere is not found; anything
// but a regular file or a folder (a device, a FIFO) is not a file; a playlist
// that cannot be opened for reading cannot be opened. A relative argument
// needs the current folder, which a program started in a removed folder has
// not (CurrentFolder empty).
TArgumentPlan PlanArgument(std::string_view Argument, const std::optional<std::string>& CurrentFolder);

// The reason shown for a file error (EFOpenError, EFolderOpenError) met while
// an argument whose absolute path is Path was loaded: the short form when the
// error is about Path itself, the whole message when it names another file
// (one inside a folder argument).
std::string LoadErrorReason(std::string_view Error, std::string_view Path);

struct TUnloadedArgument {
    std::string Argument; // as given, bytes
    std::string Reason;
};

// The one message shown once every argument is loaded: a line "Argument:
// Reason" for each argument that was not, in their order, the first
// UnloadedLinesShown of them and then how many more.
inline constexpr std::size_t UnloadedLinesShown = 20;
std::string UnloadedMessage(const std::vector<TUnloadedArgument>& Unloaded);
