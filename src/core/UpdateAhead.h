#pragma once

#include "platform/system/FileIdentity.h"
#include "platform/system/TailPrefetch.h"
#include "tag/TrailerFile.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// What was done for one file of an update run ahead of its turn, on a pool
// thread: the read of its tag and, when it is to be written, the write's
// opens. Each step stops at the first error, which is kept: the file is
// then done again at its turn, as without the work ahead, and meets the
// error there if it is still there. A file opened here and never written is
// closed untouched when this goes.
struct TFileAhead {
    std::string Path;
    TFileIdentity Listed;
    std::exception_ptr ReadError;
    TTrailerRead Read = TTrailerRead::NoFile;
    TTrailerBytes Trailer{};
    std::exception_ptr OpenError;
    std::optional<TWriteOpen> Open; // empty: no write-open was tried
    std::optional<TOpenedForWrite> File;
    // What the update makes of the tag read ahead, worked out on the pool
    // so that the file's turn only checks and writes: set (Made) for an MP3
    // file whose last bytes were read, from Read and Trailer alone.
    bool Made = false;
    bool HoldsNew = false; // the file ends with New already
    TTrailerBytes New{};   // the trailer to write
    std::string Caption;   // the caption of the tag written
};

// The files of an update run handed to a pool one after another, in the
// run's order, for the work that can be done ahead of their turn (Prepare),
// and taken back in the same order. A file whose listed identity is still
// ahead in another entry is not taken until that one has had its turn, so
// that the run never holds one file twice. When the run ends (also by
// exception), the work queued is dropped, the work in flight is waited for,
// and every file opened ahead and never reached is closed untouched, its
// lock released.
class TUpdateAhead {
public:
    using TPrepare = std::function<void(TFileAhead&)>;

    // Prepare is called on a pool thread, at most once a file, and must
    // catch what it throws.
    TUpdateAhead(TTailPrefetch* Pool, TPrepare Prepare, std::size_t Distance = Lead);
    ~TUpdateAhead();
    TUpdateAhead(const TUpdateAhead&) = delete;
    TUpdateAhead& operator=(const TUpdateAhead&) = delete;

    // Files handed out and not yet taken back.
    std::size_t Pending() const { return FSlots.size(); }
    std::size_t Distance() const { return FDistance; }
    // Hands out the next file of the run; false when it is not taken now
    // (the pool is full, or the same file is still ahead), to be tried
    // again later. Quiet: the pool's threads are woken by Wake.
    bool Offer(const std::string& Path, const TFileIdentity& Listed);
    void Wake();
    // The oldest file handed out, once its work is done; null when that
    // work was dropped, or when the entry no longer names what was handed
    // out (the file is then done as without this).
    std::unique_ptr<TFileAhead> Take(const std::string& Path, const TFileIdentity& Listed);

    // How far ahead of the file whose turn it is files are handed out (the
    // pool's queue holds 256): on a cold disk the run waits for the one
    // slow file among many in flight, so the more the better; each holds a
    // descriptor until its turn.
    static constexpr std::size_t Lead = 256;

private:
    // Kept in place in FSlots (a deque keeps its elements where they are
    // as it grows at the back and shrinks at the front), so that a job can
    // point at its slot; the file's record is handed out as it is.
    struct TSlot {
        std::unique_ptr<TFileAhead> Ahead;
        bool Done = false; // the work has run, or was dropped
    };
    // Shared with the jobs, which may outlive this object in the pool's
    // queue: they look at Cancelled before they touch their slot.
    struct TShared {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Cancelled = false;
        std::size_t Running = 0;
    };
    class TTicket;

    std::shared_ptr<TShared> FShared;
    TPrepare FPrepare;
    std::size_t FDistance;
    std::deque<TSlot> FSlots;
    bool FUnwoken = false;
    // Last: dropped first when the run ends, with the jobs still queued.
    std::optional<TTailPrefetch::TBatch> FBatch;
};
