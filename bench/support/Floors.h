#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The floors: the bare system calls of the work a hot path does, measured in
// the same run so that each figure can be read as a ratio. Every program
// uses these, so that their floors are the same.
//
// - read floor, per file: open, fstat, pread of the last 128 bytes, close;
// - write floor, per file: the two opens an update makes: open, fstat, pread
//   of 3 bytes at the tag's place, close; then open, fstat, pwrite of the
//   128-byte trailer over the old one or at the end, close.
//
// The "floor+flock" variants add the one non-blocking flock per open that
// the share modes take (shared to read, exclusive on both opens of a write),
// to show how much of a gap is the locks.

constexpr off_t TrailerBytes = 128;

enum class TFloorLock { None, Flock };

// One file's read floor into Trailer; false when a call failed.
bool ReadFloorOnce(const std::string& Path, char (&Trailer)[TrailerBytes], TFloorLock Lock);
// One file's write floor with this trailer; false when a call failed.
bool WriteFloorOnce(const std::string& Path, std::string_view Trailer, TFloorLock Lock);
// One file's update as the program's calls make it, locks included: the
// read (open, shared flock, fstat, pread of the last 128 bytes, close), the
// first open of the write (open, exclusive flock, fstat, close), then the
// write (read-write open, exclusive flock, fstat, pread of the old trailer,
// pwrite of the new one over it or at the end, close). False when a call
// failed.
bool UpdateFloorOnce(const std::string& Path, std::string_view Trailer);

// One file's take-back as an undo makes it: open read-write, fstat, pread of
// the last 128 bytes, pwrite of the 128-byte trailer over them, close (with
// an exclusive flock after the open under TFloorLock::Flock). False when a
// call failed.
bool TakeBackFloorOnce(const std::string& Path, std::string_view Trailer, TFloorLock Lock);

// One pass of the read floor over the files; false (and the benchmark
// skipped with an error) when a call failed.
bool ReadFloorPass(benchmark::State& State, const std::vector<std::string>& Paths, TFloorLock Lock);
// One pass of the write floor over the files, each read first (the read
// floor) when ReadFirst; false (and the benchmark skipped) when a call failed.
bool WriteFloorPass(benchmark::State& State, const std::vector<std::string>& Paths, std::string_view Trailer,
                    TFloorLock Lock, bool ReadFirst = false);

// Records that each iteration handled Count files (or entries, or paints):
// the items processed, and an "entries" counter from which the report
// computes the time per entry.
void SetEntries(benchmark::State& State, std::int64_t Count);
