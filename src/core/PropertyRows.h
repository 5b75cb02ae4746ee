#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The rows of the property list, in their fixed order; a row's index is its
// position in the list.
enum class TPropertyRow { Track, Title, Artist, Album, Year, Genre, Comment };

inline constexpr int PropertyRowCount = 7;

inline constexpr std::array<std::string_view, PropertyRowCount> PropertyCaptions = {
    "Track", "Title", "Artist", "Album", "Year", "Genre", "Comment",
};

constexpr int RowIndex(TPropertyRow Row)
{
    return static_cast<int>(Row);
}

constexpr std::string_view PropertyCaption(TPropertyRow Row)
{
    return PropertyCaptions[static_cast<std::size_t>(Row)];
}

// The texts of the seven rows, in row order.
using TPropertyValues = std::array<std::string, PropertyRowCount>;

constexpr const std::string& RowValue(const TPropertyValues& Values, TPropertyRow Row)
{
    return Values[static_cast<std::size_t>(Row)];
}
