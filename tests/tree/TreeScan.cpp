/*
 * Turns a per-line rule into a test result over many files. LineHits applies the rule to blanked
 * lines, Add puts each file's path before its hits, and Expect turns the collected state into test
 * failures. Add may run several times before Expect, since Scanned and Hits accumulate.
 */
#include "TreeScan.h"

#include <gtest/gtest.h>

#include <algorithm>

std::vector<std::string> LineHits(std::string_view Text, TLanguage Language, const TLineRule& Rule)
{
    const std::string code = BlankComments(Text, Language);
    std::vector<std::string> hits;
    std::size_t start = 0;
    // With <=, an empty text still gives the rule one empty line, as does the end of a text after
    // its final line break.
    for (int line = 1; start <= code.size(); ++line) {
        std::size_t end = code.find('\n', start);
        if (end == std::string::npos)
            end = code.size();
        const std::string codeLine = code.substr(start, end - start);
        for (const std::string& name : Rule(codeLine))
            hits.push_back(std::to_string(line) + ": " + name + ": " + std::string(Text.substr(start, end - start)));
        start = end + 1;
    }
    return hits;
}

std::vector<std::filesystem::path> AllFiles(const std::filesystem::path& Folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void TTreeScan::Add(const std::filesystem::path& Root, const std::vector<std::filesystem::path>& Files,
                    const std::function<std::vector<std::string>(std::string_view, std::string_view)>& FileHits)
{
    for (const std::filesystem::path& file : Files) {
        // The generic form uses forward slashes, which the names passed to Expect must match
        // exactly.
        const std::string name = std::filesystem::relative(file, Root).generic_string();
        Scanned.push_back(name);
        for (const std::string& hit : FileHits(name, ReadSource(file)))
            Hits.push_back(name + ":" + hit);
    }
}

void TTreeScan::Expect(std::initializer_list<const char*> Known, std::string_view Heading) const
{
    for (const char* known : Known)
        EXPECT_NE(std::find(Scanned.begin(), Scanned.end(), known), Scanned.end()) << known << " was not scanned";
    std::string list;
    for (const std::string& hit : Hits)
        list += "\n  " + hit;
    EXPECT_TRUE(Hits.empty()) << Heading << list;
}
