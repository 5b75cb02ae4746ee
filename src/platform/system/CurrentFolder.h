#pragma once

#include <optional>
#include <string>

// The current folder as the file system's bytes, or nothing when it has none
// any more (removed while the program ran in it) or cannot be named.
std::optional<std::string> CurrentFolder();
