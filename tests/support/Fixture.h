#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace fixture {

// A temporary folder, removed with everything in it when it goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return FPath; }
    // Path of a name inside the folder.
    std::string operator/(std::string_view Name) const;

private:
    std::string FPath;
};

// The fields of a 128-byte trailer; texts are copied byte for byte.
struct Trailer {
    std::string Header = "TAG";
    std::string Title, Artist, Album;
    std::string Year;                  // up to 4 bytes, copied as they are
    std::string Comment;               // up to 30 bytes
    std::optional<std::uint8_t> Track; // set: byte 125 = 0, byte 126 = Track
    std::uint8_t Genre = 255;

    std::string Bytes() const;
};

// N body bytes (a repeating pattern, never "TAG") and an optional trailer.
std::string Body(std::size_t N);
std::string WriteMp3(const std::string& Path, std::size_t BodyBytes, const std::optional<Trailer>& Tag);

void WriteFile(const std::string& Path, std::string_view Bytes);
std::string ReadFile(const std::string& Path);
// The last 128 bytes of a file (fewer when it is shorter).
std::string LastTrailer(const std::string& Path);

// The permission bits of a file, links followed; a file that cannot be
// examined is a test failure and reads as 0.
mode_t ModeOf(const std::string& Path);

} // namespace fixture
