#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// The files the benchmark programs measure on: made in a fresh temporary
// folder before any timing and removed with it at the end.

// A fresh temporary folder "<Prefix>-XXXXXX", removed with everything in it
// at the end.
class TTempFolder {
public:
    explicit TTempFolder(std::string_view Prefix);
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

    // Writes back what earlier benchmarks left dirty in the folder's file
    // system, so that their writeback does not land in the next measurement.
    void Settle() const;

private:
    std::filesystem::path FPath;
};

// Creates or replaces the file with exactly these bytes; throws when it
// cannot.
void WriteWhole(const std::string& Path, std::string_view Bytes);

// Size bytes of audio as an MP3 file holds it: silent MPEG-1 Layer III
// frames (128 kbit/s, 44.1 kHz, 417 bytes each), the last one cut. A reader
// that looks for the audio (TagLib does) finds it at once, as in a real file.
std::string MpegAudio(std::size_t Size);

// The last 128 bytes of a file, empty when they cannot be read.
std::string TrailerOf(const std::string& Path);

// Qt on the offscreen platform, with a private runtime folder when the
// environment names none (removed at the end). Made before the application.
class TOffscreenPlatform {
public:
    TOffscreenPlatform();

private:
    std::unique_ptr<TTempFolder> FFolder;
};
