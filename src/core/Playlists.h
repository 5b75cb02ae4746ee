#pragma once

#include "core/FileEntries.h"
#include "platform/system/IniFile.h"

#include <functional>
#include <string>

class TTailPrefetch;

// The files a playlist lists, in playlist order: each entry resolved against
// the playlist's folder, kept when its name ends in ".mp3" (any case) and it
// names an existing file, and handed on with its caption as the file list
// shows it. Playlists list MP3 files only, so that a playlist from elsewhere
// cannot put other files ("../.bashrc") under the update; an entry that is a
// symbolic link only when it leads to an MP3 file (core/LinkRule.h). A file that exists
// but cannot be opened ends the read with EFOpenError, as listing it would.
//
// Files are handed on one at a time rather than gathered, so that a long
// playlist costs its own text and little more.
//
// Given a prefetch pool, the entries are resolved a bounded distance ahead of
// their turns and their files read ahead on the pool (core/ListAhead.h), so
// that on a cold cache or a network share many reads wait for the device at
// once. The files handed on, their order and what they hand on are the same
// with the pool and without it: a read ahead that met an error, or that
// read another name, is made again at its turn.
//
// Given a TReadNext, it is told the path of each file before the file is
// read; when it gives false, the read ends there: that file and the entries
// after it are neither read nor handed on, and those handed on before stay
// the caller's.
//
// Each file comes as its entry: path, the identity of the file read, caption.
using TListFile = std::function<void(TFileEntry Entry)>;
using TReadNext = std::function<bool(const std::string& Path)>;

// An M3U or M3U8 playlist, read whole when it is made: a playlist that is
// missing or cannot be opened throws before any file is handed on.
class TM3UPlaylist {
public:
    explicit TM3UPlaylist(std::string Path);
    void ForEachFile(const TListFile& List, TTailPrefetch* Prefetch = nullptr, const TReadNext& Next = {}) const;

private:
    std::string FPath;
    std::string FText; // the entries are views into this one copy of the file
};

// A PLS playlist, parsed once when it is made: a playlist that is missing or
// cannot be read has no keys and lists nothing.
class TPLSPlaylist {
public:
    explicit TPLSPlaylist(std::string Path);
    void ForEachFile(const TListFile& List, TTailPrefetch* Prefetch = nullptr, const TReadNext& Next = {}) const;

private:
    std::string FPath;
    TIniFile FIni;
};
