#include "platform/system/DisplayConnection.h"

#include "platform/system/OwnedFd.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::string_view Env(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value ? std::string_view(Value) : std::string_view();
}

// Connects to a local socket.
bool ConnectLocal(std::string_view Path)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Path.size() >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path, Path.data(), Path.size());
    const TOwnedFd Socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (Socket.Get() < 0)
        return false;
    const auto Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Path.size());
    return ::connect(Socket.Get(), reinterpret_cast<const sockaddr*>(&Address), Length) == 0;
}

// A Wayland compositor takes every client that reaches its socket.
bool WaylandAnswers()
{
    const std::string_view Name = Env("WAYLAND_DISPLAY");
    if (Name.empty())
        return false;
    if (Name.starts_with('/'))
        return ConnectLocal(Name);
    const std::string_view Runtime = Env("XDG_RUNTIME_DIR");
    return !Runtime.empty() && ConnectLocal(std::string(Runtime) + "/" + std::string(Name));
}

// What is written to the error output while it lives, kept instead of shown:
// the X library writes the reason a server gives for refusing a client there.
class TCapturedErrors {
public:
    TCapturedErrors()
    {
        int Pipe[2];
        std::fflush(stderr);
        if (::pipe2(Pipe, O_CLOEXEC) != 0)
            return;
        FRead.Reset(Pipe[0]);
        const TOwnedFd Write(Pipe[1]);
        FSaved.Reset(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
        if (FSaved.Get() < 0 || ::dup2(Write.Get(), STDERR_FILENO) < 0) {
            FSaved.Reset();
            FRead.Reset();
        }
    }
    ~TCapturedErrors() { Restore(); }
    TCapturedErrors(const TCapturedErrors&) = delete;
    TCapturedErrors& operator=(const TCapturedErrors&) = delete;

    // Puts the error output back and gives what was written meanwhile.
    std::string Take()
    {
        Restore();
        std::string Text;
        char Buffer[512];
        for (ssize_t n; FRead.Get() >= 0 && (n = ::read(FRead.Get(), Buffer, sizeof Buffer)) > 0;)
            Text.append(Buffer, static_cast<std::size_t>(n));
        FRead.Reset();
        return Text;
    }

private:
    void Restore()
    {
        if (FSaved.Get() < 0)
            return;
        ::dup2(FSaved.Get(), STDERR_FILENO);
        FSaved.Reset();
    }

    TOwnedFd FRead;  // the pipe's reading end
    TOwnedFd FSaved; // the error output as it was
};

// The printable part of a server's words, on one line.
std::string OneLine(std::string_view Text)
{
    std::string Line;
    for (const char c : Text) {
        const bool Blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (Blank && !Line.empty() && Line.back() != ' ')
            Line += ' ';
        else if (!Blank && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            Line += c;
    }
    while (!Line.empty() && Line.back() == ' ')
        Line.pop_back();
    return Line;
}

// Why the X server that DISPLAY names takes no client, tried by connecting as
// the platform plug-in will, with the user's authorisation cookie; nothing
// when it takes one.
std::optional<std::string> WhyNoX11()
{
    const std::string Display = "the X display \"" + std::string(Env("DISPLAY")) + "\"";
    TCapturedErrors Errors;
    xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
    const std::string Said = OneLine(Errors.Take());
    const int Error = xcb_connection_has_error(Connection);
    xcb_disconnect(Connection);
    switch (Error) {
    case 0: return std::nullopt;
    case XCB_CONN_CLOSED_PARSE_ERR: return Display + " is not a display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return Display + " has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory connecting to " + Display;
    default:
        if (!Said.empty())
            return Display + " refused the connection: " + Said;
        return "cannot connect to " + Display;
    }
}

// Qt's platform plug-in: a display is needed for the default and for the
// X11 and Wayland ones; "offscreen" and the like draw without one.
bool NeedsDisplay()
{
    const std::string_view Platform = Env("QT_QPA_PLATFORM");
    return Platform.empty() || Platform.starts_with("xcb") || Platform.starts_with("wayland");
}

} // namespace

std::optional<std::string> WhyNoDisplay()
{
    if (!NeedsDisplay())
        return std::nullopt;
    if (WaylandAnswers())
        return std::nullopt;
    const std::string_view Wayland = Env("WAYLAND_DISPLAY");
    if (Wayland.empty() && Env("DISPLAY").empty())
        return "neither WAYLAND_DISPLAY nor DISPLAY is set";
    std::optional<std::string> WhyNotX11;
    if (!Env("DISPLAY").empty()) {
        WhyNotX11 = WhyNoX11();
        if (!WhyNotX11)
            return std::nullopt;
    }
    std::string Why;
    if (!Wayland.empty())
        Why = "cannot connect to the Wayland display \"" + std::string(Wayland) + "\"";
    if (!Wayland.empty() && WhyNotX11)
        Why += "; ";
    if (WhyNotX11)
        Why += *WhyNotX11;
    return Why;
}
