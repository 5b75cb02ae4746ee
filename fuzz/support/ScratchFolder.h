#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

// A private temporary folder for the files a fuzz target reads, made once per
// process and removed when the process ends normally.
class TScratchFolder {
public:
    TScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        FPath = pattern;
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // Writes Bytes as the whole content of the file Name and gives its path.
    std::string Write(std::string_view Name, std::string_view Bytes) const
    {
        const std::string path = (FPath / Name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        out.close();
        if (!out)
            std::abort();
        return path;
    }

    // The whole content of the file Name.
    std::string Read(std::string_view Name) const
    {
        std::ifstream in(FPath / Name, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            std::abort();
        return bytes;
    }

    // The folder of the running fuzz target.
    static const TScratchFolder& Get()
    {
        static const TScratchFolder folder;
        return folder;
    }

private:
    std::filesystem::path FPath;
};
