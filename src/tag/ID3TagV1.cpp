#include "tag/ID3TagV1.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <sys/stat.h>

#include "platform/system/FileAttributes.h"
#include "platform/system/FileStream.h"
#include "platform/system/Numbers.h"
#include "platform/system/Paths.h"
#include "platform/system/Trim.h"

namespace {

constexpr std::string_view TagHeader = "TAG";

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

std::string CutTrimmed(std::string_view Value, std::size_t Max)
{
    return std::string(TrimView(Value).substr(0, Max));
}

// What goes into a trailer.
struct TTrailerFields {
    std::string_view Title, Artist, Album;
    std::uint16_t Year;
    std::string_view Comment;
    std::uint8_t Track, Genre;
};

// Fills the 128 bytes of a trailer, without a heap allocation: UpdateFile
// writes them to every file it is given.
void PutTrailer(char* T, const TTrailerFields& F)
{
    std::memset(T, 0, TID3TagV1::TrailerSize);
    auto put = [T](std::size_t At, std::string_view Text) {
        const std::string_view cut = Text.substr(0, TID3TagV1::TextSize);
        std::memcpy(T + At, cut.data(), cut.size());
    };
    put(HeaderAt, TagHeader);
    put(TitleAt, F.Title);
    put(ArtistAt, F.Artist);
    put(AlbumAt, F.Album);
    // A year above 9999 only comes from a negative year field: write it back as
    // that signed number, which fits the four bytes.
    const int year = F.Year <= 9999 ? int(F.Year) : int(static_cast<std::int16_t>(F.Year));
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, year).ptr;
    std::memcpy(T + YearAt, digits, static_cast<std::size_t>(end - digits));
    put(CommentAt, F.Comment);
    if (F.Track != 0) {
        T[ZeroAt] = '\0';
        T[TrackAt] = static_cast<char>(F.Track);
    }
    T[GenreAt] = static_cast<char>(F.Genre);
}

} // namespace

TID3TagV1::TID3TagV1(TComponent* AOwner) : TComponent(AOwner)
{
    Clear();
}

void TID3TagV1::Clear()
{
    FHeader.clear();
    FTitle.clear();
    FArtist.clear();
    FAlbum.clear();
    FComment.clear();
    FYear = 0;
    FTrack = 0;
    FGenre = 255;
}

bool TID3TagV1::IsEmpty() const
{
    return FHeader != TagHeader;
}

std::string TID3TagV1::Title() const { return Trim(FTitle); }
std::string TID3TagV1::Artist() const { return Trim(FArtist); }
std::string TID3TagV1::Album() const { return Trim(FAlbum); }
std::string TID3TagV1::Comment() const { return Trim(FComment); }

void TID3TagV1::SetTitle(std::string_view Value) { FTitle = CutTrimmed(Value, TextSize); }
void TID3TagV1::SetArtist(std::string_view Value) { FArtist = CutTrimmed(Value, TextSize); }
void TID3TagV1::SetAlbum(std::string_view Value) { FAlbum = CutTrimmed(Value, TextSize); }

void TID3TagV1::SetComment(std::string_view Value)
{
    FComment = CutTrimmed(Value, FTrack != 0 ? ShortCommentSize : TextSize);
}

void TID3TagV1::SetYear(int Value)
{
    if (Value >= 0 && Value <= 9999)
        FYear = static_cast<std::uint16_t>(Value);
}

void TID3TagV1::SetTrack(int Value)
{
    if (Value < 0 || Value > 255)
        return;
    if (Value != 0 && FComment.size() > ShortCommentSize)
        FComment.resize(ShortCommentSize);
    FTrack = static_cast<std::uint8_t>(Value);
}

void TID3TagV1::SetGenre(int Value)
{
    FGenre = Value >= 0 && Value <= 147 ? static_cast<std::uint8_t>(Value) : 255;
}

void TID3TagV1::TakeFields(const char* T)
{
    FHeader.assign(T + HeaderAt, 3);
    FTitle.assign(T + TitleAt, TextSize);
    FArtist.assign(T + ArtistAt, TextSize);
    FAlbum.assign(T + AlbumAt, TextSize);
    // Stored modulo 65536, without the writer's limit: "-1" reads as 65535.
    FYear = static_cast<std::uint16_t>(StrToIntDef(std::string_view(T + YearAt, 4), 0));
    if (T[ZeroAt] == '\0') {
        FTrack = static_cast<std::uint8_t>(T[TrackAt]);
        FComment.assign(T + CommentAt, ShortCommentSize);
    } else {
        FTrack = 0;
        FComment.assign(T + CommentAt, TextSize);
    }
    FGenre = static_cast<std::uint8_t>(T[GenreAt]);
}

void TID3TagV1::LoadFromFile(const std::string& FileName)
{
    if (!SameTextAscii(ExtractFileExt(FileName), ".mp3"))
        return;
    {
        auto file = TFileStream::OpenExisting(FileName, TFileAccess::Read, TFileShare::DenyWrite);
        if (!file)
            return;
        std::array<char, TrailerSize> trailer;
        const std::int64_t size = file->SizeAtOpen();
        if (size >= static_cast<std::int64_t>(TrailerSize) &&
            file->ReadAt(trailer.data(), TrailerSize, size - static_cast<std::int64_t>(TrailerSize)) ==
                static_cast<std::ptrdiff_t>(TrailerSize))
            TakeFields(trailer.data());
        else
            Clear();
    } // the file is closed here, before the event
    if (IsEmpty())
        Clear();
    if (OnLoad)
        OnLoad(this);
}

std::string TID3TagV1::TrailerBytes() const
{
    std::array<char, TrailerSize> t;
    PutTrailer(t.data(), {FTitle, FArtist, FAlbum, FYear, FComment, FTrack, FGenre});
    return std::string(t.data(), t.size());
}

void TID3TagV1::UpdateFile(const std::string& FileName)
{
    std::array<char, TrailerSize> trailer;
    PutTrailer(trailer.data(), {FTitle, FArtist, FAlbum, FYear, FComment, FTrack, FGenre});

    // The first open fails while anyone else has the file open through a
    // locking stream, before the mode is touched; it gives the mode and
    // which file the path names.
    std::optional<TWritableAttributes> writable;
    dev_t device = 0;
    ino_t inode = 0;
    {
        auto first = TFileStream::OpenExisting(FileName, TFileAccess::Read, TFileShare::DenyAll);
        if (!first)
            return;
        device = first->Device();
        inode = first->Inode();
        // A read-only file is made writable through this descriptor, which
        // stays open (its lock given up, so that the write-open can take its
        // own) until the mode is back: the mode goes back to this very file,
        // whatever the path names by then, also on an exception. A file the
        // owner may already write needs nothing.
        if ((first->Mode() & S_IWUSR) == 0) {
            first->Unlock();
            writable.emplace(std::move(*first));
        }
    } // the first descriptor of a writable file is closed here

    bool written = false;
    {
        // The old trailer is read under the same exclusive lock, and at the
        // same length, as the write that follows: the choice between
        // overwriting and appending is made on the file as it is written, and
        // the bytes kept are exactly those the write replaces.
        auto file = TFileStream::OpenExisting(FileName, TFileAccess::ReadWrite, TFileShare::DenyRead);
        // Write permission is checked at the open: the mode goes back now,
        // so that a read-only file is writable only up to this open.
        if (writable)
            writable->Restore();
        // The file must still be there, and be the file the first open
        // found: a file that has gone, is no regular file any more, or whose
        // path now names another file, is an open error, and nothing is
        // written.
        if (!file || file->Device() != device || file->Inode() != inode)
            throw EFOpenError(FileName);
        const std::int64_t size = file->SizeAtOpen();
        std::array<char, TrailerSize> old;
        const bool hasTag = size >= static_cast<std::int64_t>(TrailerSize) &&
                            file->ReadAt(old.data(), TrailerSize, size - static_cast<std::int64_t>(TrailerSize)) ==
                                static_cast<std::ptrdiff_t>(TrailerSize) &&
                            std::string_view(old.data(), TagHeader.size()) == TagHeader;
        if (hasTag) {
            // Over the old trailer, where it was read. A write that stopped
            // part-way leaves no mixed trailer: the old bytes go back over the
            // part that was written (bytes the write has just reached, so
            // rewriting them needs nothing more).
            const std::int64_t at = size - static_cast<std::int64_t>(TrailerSize);
            const std::ptrdiff_t done = file->WriteAt(trailer.data(), TrailerSize, at);
            written = done == static_cast<std::ptrdiff_t>(TrailerSize);
            if (!written && done > 0)
                file->WriteAt(old.data(), static_cast<std::size_t>(done), at);
        } else {
            // At the true end, after anything another program (one that takes
            // no lock, a download still growing the file) appended since the
            // open. A failed append is cut back over its own bytes only, which
            // end where it left the position; when other bytes follow them
            // already, they stay, and so does the partial trailer.
            const std::ptrdiff_t done = file->Append(trailer.data(), TrailerSize);
            written = done == static_cast<std::ptrdiff_t>(TrailerSize);
            if (!written && done > 0) {
                const std::int64_t end = file->Seek(0, TSeekOrigin::Current);
                if (end >= done && file->Size() == end)
                    file->SetSize(end - done);
            }
        }
        // A close that fails can be a write that never reached the file.
        written = file->Close() && written;
    } // before the event
    if (written && OnUpdate)
        OnUpdate(this);
}
