/*
 * Decides how each command-line argument is loaded and words the message about those that were
 * not. PlanArgument makes the name absolute, looks at what it leads to and picks a reader by its
 * ending, or refuses it with one of the fixed reasons. LoadErrorReason cuts errors met later,
 * during loading, down to the same short reasons, and UnloadedMessage joins the collected pairs
 * into one text. Nothing is kept between calls.
 */
#include "core/CommandLineFiles.h"

#include "platform/system/AsciiCase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

TArgumentPlan NotLoaded(std::string_view Reason)
{
    return {TArgumentLoad::NotLoaded, {}, Reason};
}

// Whether the file can be opened for reading; a FIFO would not block the open.
bool CanOpenForReading(const std::string& Path)
{
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        return false;
    ::close(Fd);
    return true;
}

} // namespace

TArgumentKind ArgumentKind(std::string_view Argument)
{
    if (EndsWithTextAscii(Argument, ".m3u") || EndsWithTextAscii(Argument, ".m3u8"))
        return TArgumentKind::M3UPlaylist;
    if (EndsWithTextAscii(Argument, ".pls"))
        return TArgumentKind::PLSPlaylist;
    return TArgumentKind::File;
}

std::string AbsoluteArgument(std::string_view Argument, std::string_view CurrentFolder)
{
    if (Argument.starts_with('/'))
        return std::string(Argument);
    std::string Path(CurrentFolder);
    // A current folder of "/" gets no second slash: with "a.mp3" it gives "/a.mp3".
    if (!Path.ends_with('/'))
        Path += '/';
    return Path.append(Argument);
}

TArgumentPlan PlanArgument(std::string_view Argument, const std::optional<std::string>& CurrentFolder)
{
    if (Argument.empty())
        return {};
    if (!Argument.starts_with('/') && !CurrentFolder)
        return NotLoaded(ReasonNoCurrentFolder);
    std::string Path = AbsoluteArgument(Argument, CurrentFolder.value_or(std::string()));
    struct stat Status {};
    if (::stat(Path.c_str(), &Status) != 0) {
        // These four errors mean that the name leads nowhere. After another one, such as EACCES,
        // the file may well exist, so it is reported as one that cannot be opened.
        const bool Missing = errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG;
        return NotLoaded(Missing ? ReasonNotFound : ReasonCannotOpenFile);
    }
    if (S_ISDIR(Status.st_mode))
        return {TArgumentLoad::Folder, std::move(Path), {}};
    if (!S_ISREG(Status.st_mode))
        return NotLoaded(ReasonNotAFile);
    TArgumentLoad Load = TArgumentLoad::File;
    switch (ArgumentKind(Argument)) {
    case TArgumentKind::File: return {TArgumentLoad::File, std::move(Path), {}};
    case TArgumentKind::M3UPlaylist: Load = TArgumentLoad::M3UPlaylist; break;
    case TArgumentKind::PLSPlaylist: Load = TArgumentLoad::PLSPlaylist; break;
    }
    // The PLS reader reads a file it cannot open as an empty playlist, which
    // would pass without a word.
    if (!CanOpenForReading(Path))
        return NotLoaded(ReasonCannotOpenFile);
    return {Load, std::move(Path), {}};
}

std::string LoadErrorReason(std::string_view Error, std::string_view Path)
{
    // Only the reason, one space and Path, with nothing more, is shortened. For Path "/m/a.mp3",
    // an error about "/m/sub/a.mp3" differs in length and stays whole. The size test also keeps
    // the index after the reason in range.
    for (const std::string_view Reason : {ReasonCannotOpenFile, ReasonCannotOpenFolder})
        if (Error.size() == Reason.size() + 1 + Path.size() && Error.starts_with(Reason) &&
            Error[Reason.size()] == ' ' && Error.ends_with(Path))
            return std::string(Reason);
    return std::string(Error);
}

std::string UnloadedMessage(const std::vector<TUnloadedArgument>& Unloaded)
{
    std::string Message = Unloaded.size() == 1 ? "This could not be loaded:" : "These could not be loaded:";
    const std::size_t Shown = std::min(Unloaded.size(), UnloadedLinesShown);
    for (std::size_t i = 0; i < Shown; ++i)
        Message.append("\n").append(Unloaded[i].Argument).append(": ").append(Unloaded[i].Reason);
    // With 23 entries, 20 lines are followed by "(and 3 more)"; with exactly 20 nothing is added.
    if (Unloaded.size() > Shown)
        Message.append("\n(and ").append(std::to_string(Unloaded.size() - Shown)).append(" more)");
    return Message;
}
