#pragma once

#include <optional>
#include <string>

// Whether a graphical display can be reached, tried by connecting to it: the
// Wayland compositor's socket (WAYLAND_DISPLAY, relative to XDG_RUNTIME_DIR
// unless it is a path) or the X server of DISPLAY (":N" on its local socket,
// "host:N" over TCP port 6000+N). Gives nothing when one answers, otherwise
// why none did, in a few words. Nothing is needed while QT_QPA_PLATFORM names
// a plug-in other than xcb or wayland (offscreen, for instance).
std::optional<std::string> WhyNoDisplay();
