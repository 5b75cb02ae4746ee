/*
 * Holds the file list's entries in a vector and makes new ones from a file's tag. ListFileEntry
 * gives an entry without storing it; Add puts it at the end, and its index there is what At and
 * SetCaption take.
 */
#include "core/FileEntries.h"

#include "core/FileCaption.h"
#include "core/ListAhead.h"
#include "tag/ID3TagV1.h"

#include <stdexcept>
#include <utility>

const TFileEntry& TFileEntries::At(int Item) const
{
    // Tested before the cast, which would turn a negative Item into a huge index.
    if (Item < 0 || Item >= Count())
        throw std::out_of_range("Entry index out of bounds (" + std::to_string(Item) + ")");
    return FEntries[static_cast<std::size_t>(Item)];
}

int TFileEntries::Add(TFileEntry Entry)
{
    // Growing the vector can move its entries, so a reference got from At must not be used after
    // this.
    FEntries.push_back(std::move(Entry));
    return Count() - 1;
}

bool TFileEntries::SetCaption(int Item, const std::string& Caption)
{
    At(Item); // the bounds check
    std::string& Old = FEntries[static_cast<std::size_t>(Item)].Caption;
    if (Old == Caption)
        return false;
    Old = Caption;
    return true;
}

void TFileEntries::Clear()
{
    FEntries.clear();
}

TFileEntry ListFileEntry(TID3TagV1& Tag, std::string Path)
{
    return ListFileEntry(Tag, std::move(Path), nullptr);
}

TFileEntry ListFileEntry(TID3TagV1& Tag, std::string Path, const TListRead* Ahead)
{
    // Cleared first, so that a file without a tag shows its name.
    Tag.Clear();
    const TTrailerRead Read = Ahead ? Tag.TakeRead(Path, Ahead->Opened, Ahead->Read, Ahead->Trailer)
                                    : Tag.ReadFrom(Path);
    // Only a name that was not read costs a lookup of its own here.
    const TFileIdentity Identity = Read == TTrailerRead::NoFile ? IdentityOf(Path) : Tag.LoadedFile();
    // The caption first: the path then moves into the entry.
    std::string Caption = FileCaption(Tag, Path);
    return {std::move(Path), Identity, std::move(Caption)};
}
