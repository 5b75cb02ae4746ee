#pragma once

#include <string_view>

// Whether a file name is one whose tag is read: its extension (from the last
// dot that no "/" follows) is ".mp3" in any ASCII case. "a.mp3 " and
// "a.mp3.txt" are not; neither is a name without such a dot.
bool IsMp3Name(std::string_view FileName);
