/*
 * Builds the files that tests work on and reads them back. TempDir gives a folder with a lifetime;
 * WriteMp3 joins Body and Trailer::Bytes and stores them with WriteFile, and LastTrailer cuts the
 * end off what ReadFile returns. Failed writes and reads throw.
 */
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

namespace fixture {

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so the template must be a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "larkspur-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    FPath = tmpl;
}

TempDir::~TempDir()
{
    // Errors go into ec because a destructor must not throw. In the loop a folder gets its
    // permissions before increment descends into it, which an unreadable folder would prevent.
    std::error_code ec;
    // Make everything writable again so that removal cannot fail on modes.
    for (auto it = std::filesystem::recursive_directory_iterator(FPath, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
    std::filesystem::remove_all(FPath, ec);
}

std::string TempDir::operator/(std::string_view Name) const
{
    return FPath + "/" + std::string(Name);
}

std::string Trailer::Bytes() const
{
    std::string t(128, '\0');
    auto put = [&](std::size_t at, const std::string& s, std::size_t max) {
        // Replaces as many bytes as it inserts, so the block stays 128 long: "Song A" fills bytes
        // 3 to 8 and leaves zeros up to 32, and a longer title is cut at 30.
        t.replace(at, std::min(s.size(), max), s.substr(0, max));
    };
    put(0, Header, 3);
    put(3, Title, 30);
    put(33, Artist, 30);
    put(63, Album, 30);
    put(93, Year, 4);
    put(97, Comment, 30);
    // Must follow the comment, whose last two bytes (125 and 126) it overwrites, leaving 28 for
    // text.
    if (Track) {
        t[125] = '\0';
        t[126] = static_cast<char>(*Track);
    }
    t[127] = static_cast<char>(Genre);
    return t;
}

std::string Body(std::size_t N)
{
    std::string b(N, '\0');
    for (std::size_t i = 0; i < N; ++i)
        b[i] = static_cast<char>('a' + i % 7); // "abcdefg..." never spells TAG
    return b;
}

std::string WriteMp3(const std::string& Path, std::size_t BodyBytes, const std::optional<Trailer>& Tag)
{
    std::string bytes = Body(BodyBytes);
    if (Tag)
        bytes += Tag->Bytes();
    WriteFile(Path, bytes);
    return Path;
}

void WriteFile(const std::string& Path, std::string_view Bytes)
{
    std::ofstream f(Path, std::ios::binary | std::ios::trunc);
    f.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + Path);
}

std::string ReadFile(const std::string& Path)
{
    std::ifstream f(Path, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + Path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string LastTrailer(const std::string& Path)
{
    const std::string all = ReadFile(Path);
    // With a 200-byte body and a trailer the file has 328 bytes, and the cut starts at 200.
    return all.size() <= 128 ? all : all.substr(all.size() - 128);
}

mode_t ModeOf(const std::string& Path)
{
    struct stat st {};
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // zeroed st then gives 0.
    EXPECT_EQ(::stat(Path.c_str(), &st), 0) << Path;
    return st.st_mode & 07777;
}

} // namespace fixture
