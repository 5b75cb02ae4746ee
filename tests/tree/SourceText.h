#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The program's source text as the tree scans read it.

enum class TLanguage { Cpp, Shell };

// The text with every comment replaced by blanks, line breaks kept, so that
// line numbers stay and prose about code is never taken for code. C++: //
// and /* */ outside string and character literals. Shell: from a # that
// begins a word, outside quotes.
std::string BlankComments(std::string_view Text, TLanguage Language);

// A whole file's bytes.
std::string ReadSource(const std::filesystem::path& Path);

// The C++ sources (.h, .cpp) under a folder, subfolders included, in byte
// order of their paths.
std::vector<std::filesystem::path> CppSources(const std::filesystem::path& Folder);
