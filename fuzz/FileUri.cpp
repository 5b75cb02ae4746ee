// The URI list of a drop and the local paths of file URIs.
//
// Properties: the list's URIs are its non-empty lines before the first zero
// byte that do not start with "#", each a view of its line, in order. A path
// read from a URI starts with "/", holds no zero byte and is no longer than
// the URI; the URI starts with "file:" in any case; without escapes the path
// is the URI's own bytes. Escaping every byte of a path (hexadecimal digits
// in either case) and reading it back, with an empty host or "localhost" in
// any case, gives the path byte for byte; the input's own bytes, escaped,
// read back as themselves after "/" exactly when they hold no zero byte.
#include "platform/system/FileUri.h"
#include "platform/system/UriList.h"
#include "support/FuzzCheck.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every byte but the unreserved ones and "/" as "%XY", with upper-case or
// lower-case hexadecimal digits.
std::string Escape(std::string_view Bytes, bool Upper)
{
    std::string escaped;
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            escaped += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, Upper ? "%%%02X" : "%%%02x", byte);
            escaped += hex;
        }
    }
    return escaped;
}

void CheckList(std::string_view Text)
{
    const std::string_view before = Text.substr(0, Text.find('\0'));
    std::vector<std::string_view> expected;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= before.size(); ++i) {
        if (i < before.size() && before[i] != '\r' && before[i] != '\n')
            continue;
        const std::string_view line = before.substr(start, i - start);
        if (!line.empty() && line.front() != '#')
            expected.push_back(line);
        start = i + 1;
    }
    const std::vector<std::string_view> uris = UriListEntries(Text);
    FUZZ_CHECK(uris == expected);
    const char* previous = before.data();
    for (const std::string_view uri : uris) {
        FUZZ_CHECK(uri.data() >= previous && uri.data() + uri.size() <= before.data() + before.size());
        previous = uri.data() + uri.size();
    }
}

void CheckPath(std::string_view Uri)
{
    const std::optional<std::string> path = LocalPathFromFileUri(Uri);
    if (!path)
        return;
    FUZZ_CHECK(path->starts_with('/'));
    FUZZ_CHECK(path->find('\0') == std::string::npos);
    FUZZ_CHECK(path->size() <= Uri.size());
    FUZZ_CHECK(Uri.size() >= 5);
    std::string scheme(Uri.substr(0, 5));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    FUZZ_CHECK(scheme == "file:");
    if (Uri.find('%') == std::string_view::npos)
        FUZZ_CHECK(Uri.find(*path) != std::string_view::npos);
    for (const bool upper : {true, false})
        for (const char* prefix : {"file://", "file://localhost", "FILE://", "File://LOCALHOST"})
            FUZZ_CHECK(LocalPathFromFileUri(prefix + Escape(*path, upper)) == path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    CheckList(text);
    CheckPath(text);
    for (const std::string_view uri : UriListEntries(text))
        CheckPath(uri);
    for (const bool upper : {true, false}) {
        const std::optional<std::string> own = LocalPathFromFileUri("file:///" + Escape(text, upper));
        if (text.find('\0') == std::string_view::npos)
            FUZZ_CHECK(own == "/" + std::string(text));
        else
            FUZZ_CHECK(!own);
    }
    return 0;
}
