#pragma once

#include <optional>
#include <string>

// Whether a graphical display can be used, tried by connecting to it as the
// platform plug-in will: the Wayland compositor's socket (WAYLAND_DISPLAY,
// relative to XDG_RUNTIME_DIR unless it is a path), else the X server of
// DISPLAY through the X client library, the user's authorisation cookie
// included, so that a server that refuses the client is found out here.
// Gives nothing when one takes the program, otherwise why none did, in a few
// words (with the X server's own reason when it refused). Nothing is needed
// while QT_QPA_PLATFORM names a plug-in other than xcb or wayland (offscreen,
// for instance).
std::optional<std::string> WhyNoDisplay();
