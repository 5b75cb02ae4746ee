#include "platform/system/ReadAll.h"

std::optional<std::string> ReadAll(TFileStream& Stream)
{
    std::string bytes;
    const std::int64_t size = Stream.Size();
    // One byte more than the length, so that a file that has not grown is
    // read by a single request that ends short.
    std::size_t request = size > 0 ? static_cast<std::size_t>(size) + 1 : 4096;
    std::size_t have = 0;
    for (;;) {
        bytes.resize(have + request);
        const std::ptrdiff_t n = Stream.Read(bytes.data() + have, request);
        if (n < 0)
            return std::nullopt;
        have += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < request)
            break;      // Read only ends short at the end of the file
        request = have; // the file grew while being read: double the buffer
    }
    bytes.resize(have);
    return bytes;
}
