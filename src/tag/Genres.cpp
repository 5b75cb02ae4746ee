/*
 * Translates between genre bytes and names by array position, shifted by one: byte 1 is index 0,
 * "Blues".
 */
#include "tag/Genres.h"

std::string_view GenreName(std::uint8_t Genre)
{
    if (Genre >= 1 && Genre <= Genres.size())
        return Genres[Genre - 1];
    return GenreNone;
}

std::uint8_t GenreByte(std::string_view Name)
{
    for (std::size_t p = 0; p < Genres.size(); ++p)
        if (Genres[p] == Name)
            return static_cast<std::uint8_t>(p + 1);
    return 255;
}
