#pragma once

#include "SourceText.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The scans of the tree that look for lines a rule forbids: a file's text is
// read line by line with its comments blanked, and every hit is reported with
// where it stands and the line as written.

// The names of the rules a line breaks; the line has its comments blanked.
using TLineRule = std::function<std::vector<std::string>(const std::string& CodeLine)>;

// Every hit of a text as "line: rule: text", lines counted from 1.
std::vector<std::string> LineHits(std::string_view Text, TLanguage Language, const TLineRule& Rule);

// Every regular file under a folder, subfolders included, in byte order of
// their paths.
std::vector<std::filesystem::path> AllFiles(const std::filesystem::path& Folder);

// What a scan of files read: the files by their path from the root, and its
// hits as "path:line: rule: text".
struct TTreeScan {
    std::vector<std::string> Scanned;
    std::vector<std::string> Hits;

    // Scans each file with FileHits, given the file's path from Root and its text.
    void Add(const std::filesystem::path& Root, const std::vector<std::filesystem::path>& Files,
             const std::function<std::vector<std::string>(std::string_view Name, std::string_view Text)>& FileHits);
    // A failure for each known file that was not scanned, so that an empty or
    // wrong folder does not pass for a clean one, and one that lists every
    // hit under Heading.
    void Expect(std::initializer_list<const char*> Known, std::string_view Heading) const;
};
