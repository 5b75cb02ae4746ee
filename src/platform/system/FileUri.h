#pragma once

#include <optional>
#include <string>
#include <string_view>

// The local path a "file" URI names, as the file system's bytes.
//
// "file:///p", "file://localhost/p" and "file:/p" name the path "/p": the
// scheme and "localhost" are compared without regard to ASCII case. Every
// "%XY" (two hexadecimal digits, either case) becomes the byte XY, whatever
// it is, so that names that are not UTF-8 come through unchanged; every other
// byte is kept as it is, blanks included, and nothing is trimmed.
//
// A "%" that is not followed by two hexadecimal digits is kept as a "%", as
// web browsers read it, so that a hand-written "100% Hits.mp3" still names
// its file. A "?" or "#" ends the path (what follows is the URI's query or
// fragment; a name holding one of them has it escaped).
//
// Nothing is named (nullopt) by another scheme, by any other host (a file on
// another machine), by a URI without a path that starts with "/", and by a
// path holding a zero byte ("%00"): no file name can hold one, and cutting
// the name there would name another file.
std::optional<std::string> LocalPathFromFileUri(std::string_view Uri);
