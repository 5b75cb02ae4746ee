/*
 * Turns a tag's fields into the texts of the property list, zero numbers becoming empty texts.
 */
#include "core/PropertyValues.h"

#include "tag/Genres.h"
#include "tag/ID3TagV1.h"

namespace {

// A number shown in a row: empty for 0.
std::string NumberText(unsigned Value)
{
    return Value == 0 ? std::string() : std::to_string(Value);
}

} // namespace

TPropertyValues PropertyValues(const TID3TagV1& Tag)
{
    TPropertyValues Values;
    // Each text is placed by its row's index, not by call order, so reordering the calls below
    // cannot put a text under another caption.
    auto Set = [&Values](TPropertyRow Row, std::string Text) {
        Values[static_cast<std::size_t>(Row)] = std::move(Text);
    };
    Set(TPropertyRow::Track, NumberText(Tag.Track()));
    Set(TPropertyRow::Title, Tag.Title());
    Set(TPropertyRow::Artist, Tag.Artist());
    Set(TPropertyRow::Album, Tag.Album());
    Set(TPropertyRow::Year, NumberText(Tag.Year()));
    Set(TPropertyRow::Genre, std::string(GenreName(Tag.Genre())));
    Set(TPropertyRow::Comment, Tag.Comment());
    return Values;
}
