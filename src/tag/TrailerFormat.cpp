/*
 * Translates between the raw trailer and its fields by fixed offsets, keeping no state between
 * calls. Parsing does not look at the header, so a caller tests for it first. The parsed texts
 * point into the caller's array, which must outlive them.
 */
#include "tag/TrailerFormat.h"

#include <charconv>
#include <cstring>

#include "platform/system/Numbers.h"

namespace {

enum Offset : std::size_t {
    HeaderAt = 0,
    TitleAt = 3,
    ArtistAt = 33,
    AlbumAt = 63,
    YearAt = 93,
    CommentAt = 97,
    ZeroAt = 125,
    TrackAt = 126,
    GenreAt = 127,
};

constexpr std::size_t YearSize = 4;

} // namespace

bool HasTagHeader(const TTrailerBytes& Bytes)
{
    return std::string_view(Bytes.data() + HeaderAt, TrailerHeader.size()) == TrailerHeader;
}

TTrailerFields ParseTrailer(const TTrailerBytes& Bytes)
{
    const char* T = Bytes.data();
    TTrailerFields F;
    F.Title = std::string_view(T + TitleAt, TrailerTextSize);
    F.Artist = std::string_view(T + ArtistAt, TrailerTextSize);
    F.Album = std::string_view(T + AlbumAt, TrailerTextSize);
    F.Year = static_cast<std::uint16_t>(StrToIntDef(std::string_view(T + YearAt, YearSize), 0));
    // A zero here shortens the comment to 28 bytes even when the track byte is also zero, giving
    // track 0.
    const bool hasTrack = T[ZeroAt] == '\0';
    F.Track = hasTrack ? static_cast<std::uint8_t>(T[TrackAt]) : 0;
    F.Comment = std::string_view(T + CommentAt, hasTrack ? TrailerShortCommentSize : TrailerTextSize);
    // Going through an unsigned byte keeps 200 as 200 where char is signed.
    F.Genre = static_cast<std::uint8_t>(T[GenreAt]);
    return F;
}

TTrailerBytes RenderTrailer(const TTrailerFields& F)
{
    TTrailerBytes bytes{}; // every byte zero
    char* T = bytes.data();
    auto put = [T](std::size_t At, std::string_view Text) {
        const std::string_view cut = Text.substr(0, TrailerTextSize);
        if (!cut.empty()) // an empty view may hold no pointer at all
            std::memcpy(T + At, cut.data(), cut.size());
    };
    put(HeaderAt, TrailerHeader);
    put(TitleAt, F.Title);
    put(ArtistAt, F.Artist);
    put(AlbumAt, F.Album);
    // A stored 65535 becomes -1 again and is written as "-1".
    const int year = F.Year <= 9999 ? int(F.Year) : int(static_cast<std::int16_t>(F.Year));
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, year).ptr;
    std::memcpy(T + YearAt, digits, static_cast<std::size_t>(end - digits));
    put(CommentAt, F.Comment);
    // This must follow the comment, whose bytes 29 and 30 land on offsets 125 and 126 and are
    // overwritten here.
    if (F.Track != 0) {
        T[ZeroAt] = '\0';
        T[TrackAt] = static_cast<char>(F.Track);
    }
    T[GenreAt] = static_cast<char>(F.Genre);
    return bytes;
}
