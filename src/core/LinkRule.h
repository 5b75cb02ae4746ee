#pragma once

#include <string>
#include <string_view>

// Which symbolic links the program lists among the names it finds itself (the
// folder walk, playlist entries, their file:// addresses): only a link whose
// last target, every link on the way followed, is a regular file with a name
// of its own that ends in ".mp3" (any case). A link named "03 - Bonus.mp3"
// that leads to "~/.profile", or to a link named "x.mp3" that leads there, is
// not listed, so that a downloaded album cannot steer the update into files
// the user never chose. Dangling links, loops and links to folders, devices
// and the like are not listed either. Names the user chooses one by one are
// not checked here.

// Whether the link Name, relative to the open folder FolderFd (or AT_FDCWD),
// leads to an MP3 file as above. A name that is no link is taken as the file
// itself: true only for a regular file named ".mp3"; false for a missing one.
//
// Readers call it only for names they know to be links, or that their own
// open (O_NOFOLLOW) could not read, so that names that are no links cost
// nothing more.
bool LinkLeadsToMp3File(int FolderFd, std::string_view Name);
