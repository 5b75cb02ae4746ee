#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Every MP3 file under a folder, for the load menu's "Directory" entry: each
// regular file whose name ends in ".mp3" in any case, in the folder and all
// its subfolders, as full paths in the file system's bytes (names that are not
// UTF-8 included), in byte order of the whole path ("a-b.mp3" before
// "a/b.mp3", as '-' is below '/').
//
// A symbolic link is listed under its own name, as the file manager and the
// open dialog show it, only when it leads to an MP3 file (core/LinkRule.h);
// a link to a folder is not followed, so no walk can loop. The folder given is
// opened even when it is a link: the user chose it. Folders that cannot be
// read or entered, and folders removed or moved away during the walk, are left
// out without a word; FIFOs, sockets and devices are never listed, whatever
// their names.
//
// Each folder is read whole before the walk goes into its subfolders, and
// only the top few levels stay open below them, so that trees deeper than the
// limit of open files are walked completely.
std::vector<std::string> FolderMp3Files(std::string_view Folder);

// The same walk on a thread of its own, so that a reader can take each file
// while the walk looks for the next ones: the files come in the same order, in
// runs, as the walk finds them. The walk stops when the object goes, also
// when the reader leaves early through an exception.
class TFolderWalk {
public:
    explicit TFolderWalk(std::string_view Folder);
    ~TFolderWalk();
    TFolderWalk(const TFolderWalk&) = delete;
    TFolderWalk& operator=(const TFolderWalk&) = delete;

    // Puts the files found since the last call into Files, in order, waiting
    // while the walk goes on and has found none; false when the walk has
    // ended and every file was taken. An error that ended the walk (memory)
    // comes out here, after the files found before it.
    bool Next(std::vector<std::string>& Files);

private:
    class TSink;

    void Run(const std::string& Folder, std::stop_token Stop);

    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::string> FFound; // found and not taken yet
    bool FDone = false;
    std::exception_ptr FError;
    std::jthread FThread; // last: stopped and joined before the rest goes
};

// How the walk takes one entry of an open folder, from the type the folder
// reports (a dirent d_type); DT_UNKNOWN, which some file systems always
// report, asks the file system itself.
enum class TFolderEntry { Skipped, Mp3File, Subfolder };

TFolderEntry FolderEntryKind(int FolderFd, const char* Name, unsigned char Type);
