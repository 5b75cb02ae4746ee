#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/system/FileIdentity.h"

// A file that exists but cannot be opened: what() is Reason, a space and the
// path as passed to the operation.
class EFOpenError : public std::runtime_error {
public:
    static constexpr std::string_view Reason = "Cannot open file";
    explicit EFOpenError(const std::string& Path);
};

enum class TFileAccess { Read, Write, ReadWrite };

// What other openers may still do while this stream is open. Every open takes
// a non-blocking flock on the open file: DenyWrite takes a shared lock,
// DenyRead and DenyAll an exclusive one, DenyNone none. A conflicting lock
// makes the open fail.
enum class TFileShare { DenyNone, DenyRead, DenyWrite, DenyAll };

enum class TSeekOrigin { Begin, Current, End };

// Whether an open goes through a symbolic link at the name's last component
// (links on the way to it are always followed). Refused, such a name opens
// nothing, as a missing one does.
enum class TLastLink { Followed, Refused };

// An open file. Opening never creates nor shortens a file; a failed open
// throws EFOpenError. The file is closed by Close() or when the stream is
// destroyed.
class TFileStream {
public:
    TFileStream(const std::string& Path, TFileAccess Access, TFileShare Share);
    ~TFileStream();
    TFileStream(TFileStream&& Other) noexcept;
    TFileStream& operator=(TFileStream&& Other) noexcept;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Opens a file only when the path names an existing regular file (links
    // followed): gives nothing for a missing name, a folder or a device, and
    // throws EFOpenError for a regular file that cannot be opened or locked.
    // Costs no more system calls than the open itself and one fstat.
    static std::optional<TFileStream> OpenExisting(const std::string& Path, TFileAccess Access, TFileShare Share,
                                                   TLastLink Last = TLastLink::Followed);

    // New position, or -1 when positioning failed.
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin);
    // Bytes read or written, which may fall short; -1 on failure.
    std::ptrdiff_t Read(void* Buffer, std::size_t Count);
    std::ptrdiff_t Write(const void* Buffer, std::size_t Count);
    // Reads or writes at an offset from the start without moving the position.
    std::ptrdiff_t ReadAt(void* Buffer, std::size_t Count, std::int64_t Offset);
    std::ptrdiff_t WriteAt(const void* Buffer, std::size_t Count, std::int64_t Offset);
    // Writes at the file's true end, after whatever any other program has
    // appended meanwhile, in one write; the position is then the end of the
    // bytes written. Bytes written, which may fall short; -1 on failure.
    std::ptrdiff_t Append(const void* Buffer, std::size_t Count);
    // The file's length, or -1.
    std::int64_t Size() const;
    // The file's permission bits as found when it was opened through
    // OpenExisting (0 otherwise).
    mode_t Mode() const { return FMode; }
    // The file's length as found by OpenExisting (-1 otherwise).
    std::int64_t SizeAtOpen() const { return FSizeAtOpen; }
    // Which file OpenExisting opened: its device and inode (0 otherwise).
    dev_t Device() const { return FDevice; }
    ino_t Inode() const { return FInode; }
    // Its owner as found by OpenExisting (0 otherwise).
    uid_t Owner() const { return FOwner; }
    TFileIdentity Identity() const { return {FDevice, FInode}; }
    // Cuts or extends the file to Length bytes.
    bool SetSize(std::int64_t Length);
    // Changes the file's permission bits through the open file.
    bool SetMode(mode_t Mode);
    // Gives up the share-mode lock while the file stays open.
    bool Unlock();
    // Closes the file now. False when the close reported an error, which
    // can be a write that did not reach the file (NFS reports them here);
    // the file is closed either way.
    bool Close();
    int Handle() const { return FHandle; }

private:
    TFileStream() = default;
    void Lock(const std::string& Path, TFileShare Share);

    int FHandle = -1;
    mode_t FMode = 0;
    std::int64_t FSizeAtOpen = -1;
    dev_t FDevice = 0;
    ino_t FInode = 0;
    uid_t FOwner = 0;
};
