/*
 * Reads and writes one file's ID3v1 tag through TagLib's MPEG file class. Each call opens the file
 * afresh, and the tag belongs to that file object, so the fields are copied out, or saved, before
 * the function returns.
 */
#include "taglib/TagLibID3v1.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/taglib.h>

std::string TagLibVersion()
{
    return std::to_string(TAGLIB_MAJOR_VERSION) + "." + std::to_string(TAGLIB_MINOR_VERSION) + "." +
        std::to_string(TAGLIB_PATCH_VERSION);
}

bool TagLibReadID3v1(const std::string& Path, TTagLibFields& Fields)
{
    TagLib::MPEG::File file(Path.c_str(), TagLib::ID3v2::FrameFactory::instance(), false);
    const TagLib::ID3v1::Tag* tag = file.isValid() ? file.ID3v1Tag() : nullptr;
    if (!tag)
        return false;
    // Without an argument to8Bit() gives Latin-1, which is also how TagLib takes the plain strings
    // set on writing.
    Fields.Title = tag->title().to8Bit();
    Fields.Artist = tag->artist().to8Bit();
    Fields.Album = tag->album().to8Bit();
    Fields.Comment = tag->comment().to8Bit();
    Fields.Year = tag->year();
    Fields.Track = tag->track();
    Fields.Genre = tag->genreNumber();
    return true;
}

bool TagLibWriteID3v1(const std::string& Path, const TTagLibFields& Fields)
{
    TagLib::MPEG::File file(Path.c_str(), TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid())
        return false;
    // Passing true makes an empty tag when the file has none, so the pointer is not null here.
    TagLib::ID3v1::Tag* tag = file.ID3v1Tag(true);
    tag->setTitle(Fields.Title);
    tag->setArtist(Fields.Artist);
    tag->setAlbum(Fields.Album);
    tag->setComment(Fields.Comment);
    tag->setYear(Fields.Year);
    tag->setTrack(Fields.Track);
    tag->setGenreNumber(Fields.Genre);
    return file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripNone, TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate);
}
