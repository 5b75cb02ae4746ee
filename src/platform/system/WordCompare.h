#pragma once

#include <string_view>

// The order of sorted drop-down lists: a word comparison without regard to
// case. Hyphens and apostrophes are passed over; a space or any other sign
// comes before every digit and letter, digits come before letters, and bytes
// from 128 up come after the letters, by value. Texts that are equal that way
// are told apart so that the order is total: the text with fewer hyphens and
// apostrophes first ("Coop" before "Co-op"), then plain byte order.
// Gives a negative number, 0 (the texts are the same bytes) or a positive
// number.
int CompareWords(std::string_view A, std::string_view B);
