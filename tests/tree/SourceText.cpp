/*
 * Supplies the tree scans with sorted file lists, raw file bytes and text whose comments are
 * blanked. The blanking is a one-pass state machine that overwrites characters in a copy and never
 * adds or removes one, so offsets and line numbers in the result match the input.
 */
#include "SourceText.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::string BlankComments(std::string_view Text, TLanguage Language)
{
    std::string out(Text);
    enum class TState { Code, LineComment, BlockComment, Quoted };
    TState state = TState::Code;
    char quote = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        // Past the end this is '\0', which matches no comment mark, so out[i + 1] is written only
        // where it exists.
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case TState::Code:
            if (c == '"' || c == '\'') {
                state = TState::Quoted;
                quote = c;
            } else if (Language == TLanguage::Cpp && c == '/' && next == '/') {
                state = TState::LineComment;
                out[i] = ' ';
            } else if (Language == TLanguage::Cpp && c == '/' && next == '*') {
                state = TState::BlockComment;
                out[i] = out[i + 1] = ' ';
                ++i;
            } else if (Language == TLanguage::Shell && c == '#' &&
                       (i == 0 || out[i - 1] == ' ' || out[i - 1] == '\t' || out[i - 1] == '\n')) {
                state = TState::LineComment;
                out[i] = ' ';
            }
            break;
        case TState::LineComment:
            if (c == '\n')
                state = TState::Code;
            else
                out[i] = ' ';
            break;
        case TState::BlockComment:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = TState::Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case TState::Quoted:
            // Skipping the next character keeps \" from ending a C++ literal. A line break does
            // end one, whereas shell quotes may run over several lines.
            if (c == '\\' && Language == TLanguage::Cpp)
                ++i; // an escaped character
            else if (c == quote || (c == '\n' && Language == TLanguage::Cpp))
                state = TState::Code;
            break;
        }
    }
    return out;
}

std::string ReadSource(const std::filesystem::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::filesystem::path> CppSources(const std::filesystem::path& Folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting makes reports repeatable.
    std::sort(files.begin(), files.end());
    return files;
}
