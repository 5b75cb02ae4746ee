#include "platform/system/DisplayConnection.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// A connected socket, closed when it goes.
class TSocket {
public:
    explicit TSocket(int Fd) : FFd(Fd) {}
    ~TSocket()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

std::string_view Env(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value ? std::string_view(Value) : std::string_view();
}

// Connects to a local socket; Abstract puts it in the abstract name space.
bool ConnectLocal(std::string_view Path, bool Abstract = false)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::size_t Offset = Abstract ? 1 : 0;
    if (Path.size() + Offset >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path + Offset, Path.data(), Path.size());
    const TSocket Socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (Socket.Fd() < 0)
        return false;
    const auto Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Offset + Path.size());
    return ::connect(Socket.Fd(), reinterpret_cast<const sockaddr*>(&Address), Length) == 0;
}

bool ConnectTcp(const std::string& Host, int Port)
{
    addrinfo Hints{};
    Hints.ai_socktype = SOCK_STREAM;
    addrinfo* Found = nullptr;
    if (::getaddrinfo(Host.c_str(), std::to_string(Port).c_str(), &Hints, &Found) != 0)
        return false;
    bool Connected = false;
    for (const addrinfo* A = Found; A && !Connected; A = A->ai_next) {
        const TSocket Socket(::socket(A->ai_family, A->ai_socktype | SOCK_CLOEXEC, A->ai_protocol));
        Connected = Socket.Fd() >= 0 && ::connect(Socket.Fd(), A->ai_addr, A->ai_addrlen) == 0;
    }
    ::freeaddrinfo(Found);
    return Connected;
}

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

// DISPLAY is "[host]:N[.screen]"; an empty host, "unix" or a leading "/" (a
// socket path, as macOS-style launchers write) means the local socket.
bool X11Answers()
{
    const std::string Display(Env("DISPLAY"));
    if (Display.starts_with('/'))
        return ConnectLocal(Display);
    const std::size_t Colon = Display.rfind(':');
    if (Colon == std::string::npos)
        return false;
    const std::string Host = Display.substr(0, Colon);
    std::string Number = Display.substr(Colon + 1);
    Number = Number.substr(0, Number.find('.'));
    if (Number.empty() || Number.find_first_not_of("0123456789") != std::string::npos || Number.size() > 5)
        return false;
    if (Host.empty() || Host == "unix") {
        const std::string Socket = "/tmp/.X11-unix/X" + Number;
        return ConnectLocal(Socket) || ConnectLocal(Socket, true);
    }
    return ConnectTcp(Host, 6000 + std::stoi(Number));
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
    if (WaylandAnswers() || X11Answers())
        return std::nullopt;
    if (Env("WAYLAND_DISPLAY").empty() && Env("DISPLAY").empty())
        return "neither WAYLAND_DISPLAY nor DISPLAY is set";
    std::string Why = "cannot connect to";
    if (!Env("WAYLAND_DISPLAY").empty())
        Why += " the Wayland display \"" + std::string(Env("WAYLAND_DISPLAY")) + "\"";
    if (!Env("WAYLAND_DISPLAY").empty() && !Env("DISPLAY").empty())
        Why += " or";
    if (!Env("DISPLAY").empty())
        Why += " the X display \"" + std::string(Env("DISPLAY")) + "\"";
    return Why;
}
