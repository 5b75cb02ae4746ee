// The tag reader on files of any content, and the update of those files.
//
// Properties: reading never throws for a readable file and fires OnLoad once;
// the tag depends on the last 128 bytes alone (a file holding only them reads
// the same); the text fields keep their raw bytes; a file without "TAG" at
// its trailer reads as an empty tag; writing the tag read and reading it back
// gives the same fields; an update replaces exactly the old trailer or
// appends one, and leaves every other byte as it was.
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"
#include "tag/ID3TagV1.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct TFields {
    bool Empty;
    std::string Title, Artist, Album, Comment;
    std::uint16_t Year;
    std::uint8_t Track, Genre;
    std::string Trailer;
    bool operator==(const TFields&) const = default;
};

TFields FieldsOf(const TID3TagV1& Tag)
{
    return {Tag.IsEmpty(), Tag.Title(), Tag.Artist(), Tag.Album(),       Tag.Comment(),
            Tag.Year(),    Tag.Track(), Tag.Genre(),  Tag.TrailerBytes()};
}

// Reads the file written with Bytes, checking that OnLoad fires once.
TFields Load(std::string_view Name, std::string_view Bytes)
{
    const std::string path = TScratchFolder::Get().Write(Name, Bytes);
    TID3TagV1 tag(nullptr);
    int loads = 0;
    tag.OnLoad = [&](TComponent* Sender) {
        FUZZ_CHECK(Sender == &tag);
        ++loads;
    };
    tag.LoadFromFile(path);
    FUZZ_CHECK(loads == 1);
    return FieldsOf(tag);
}

bool IsTrimmed(std::string_view S)
{
    return S.empty() || (static_cast<unsigned char>(S.front()) > 32 && static_cast<unsigned char>(S.back()) > 32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view input(reinterpret_cast<const char*>(Data), Size);
    const bool longEnough = input.size() >= TrailerSize;
    const std::string_view trailer = longEnough ? input.substr(input.size() - TrailerSize) : std::string_view();
    const bool hasTag = longEnough && trailer.starts_with("TAG");

    const TFields read = Load("input.mp3", input);
    FUZZ_CHECK(read.Empty == !hasTag);
    FUZZ_CHECK(read.Trailer.size() == TrailerSize);
    for (const std::string* text : {&read.Title, &read.Artist, &read.Album, &read.Comment})
        FUZZ_CHECK(text->size() <= TID3TagV1::TextSize && IsTrimmed(*text));

    if (!hasTag) {
        // Nothing of a file without a tag is taken.
        const TID3TagV1 cleared(nullptr);
        FUZZ_CHECK(read == FieldsOf(cleared));
    } else {
        // Only the trailer counts.
        FUZZ_CHECK(Load("trailer.mp3", trailer) == read);
        // The raw field bytes come back as they were; only the year may be
        // spelled another way.
        FUZZ_CHECK(read.Trailer.substr(0, 93) == trailer.substr(0, 93));
        FUZZ_CHECK(read.Trailer.substr(97) == trailer.substr(97));
        // A zero byte before the last two makes them the track number and
        // shortens the comment.
        if (trailer[125] == '\0')
            FUZZ_CHECK(read.Track == static_cast<std::uint8_t>(trailer[126]) &&
                       read.Comment.size() <= TID3TagV1::ShortCommentSize);
        else
            FUZZ_CHECK(read.Track == 0);
        FUZZ_CHECK(read.Genre == static_cast<std::uint8_t>(trailer[127]));
        // What is written reads back the same.
        FUZZ_CHECK(Load("again.mp3", read.Trailer) == read);
    }

    // The update writes the trailer over the old tag or after the last byte.
    const std::string path = TScratchFolder::Get().Write("update.mp3", input);
    TID3TagV1 tag(nullptr);
    tag.LoadFromFile(path);
    int updates = 0;
    tag.OnUpdate = [&](TComponent*) { ++updates; };
    tag.UpdateFile(path);
    FUZZ_CHECK(updates == 1);
    const std::string kept(input.substr(0, hasTag ? input.size() - TrailerSize : input.size()));
    FUZZ_CHECK(TScratchFolder::Get().Read("update.mp3") == kept + read.Trailer);
    return 0;
}
