#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first Size bytes of an open file, mapped for reading (the page cache's
// own pages: nothing is copied or cleared), unmapped when the owner goes.
// Where the file cannot be mapped, its bytes are read into memory instead.
// Whoever maps a file keeps it from being cut shorter meanwhile (a lock its
// writers honour): reading a page past a new end would stop the program.
class TMappedFile {
public:
    TMappedFile() = default;
    // Throws std::system_error when the file can be neither mapped nor read.
    TMappedFile(int Fd, std::size_t Size);
    ~TMappedFile();
    TMappedFile(TMappedFile&& Other) noexcept;
    TMappedFile& operator=(TMappedFile&& Other) noexcept;
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    std::string_view Bytes() const { return FMap ? std::string_view(static_cast<const char*>(FMap), FSize) : FRead; }

private:
    void Release();

    void* FMap = nullptr;
    std::size_t FSize = 0;
    std::string FRead; // the bytes read, where the file was not mapped
};
