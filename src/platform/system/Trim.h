#pragma once

#include <string>
#include <string_view>

// Removes every byte from 0 to 32 at both ends of a text.
std::string_view TrimView(std::string_view S);
std::string Trim(std::string_view S);
