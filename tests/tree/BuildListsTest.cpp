// Every source file joins the build by name: no CMakeLists.txt globs for
// sources, and every .cpp file under src/, tests/, bench/ and fuzz/ is named
// by a CMakeLists.txt of its folder or of a folder above it, so that a file
// forgotten in a list fails here instead of silently staying out.

#include "SourceText.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
        c == '/' || c == '-' || c == '@';
}

// The text holds Word as a whole name: not as part of a longer one.
bool NamesWord(std::string_view Text, std::string_view Word)
{
    for (std::size_t at = Text.find(Word); at != std::string_view::npos; at = Text.find(Word, at + 1)) {
        // "${CMAKE_CURRENT_SOURCE_DIR}/name" names it too.
        const bool Before = at == 0 || !IsNameByte(Text[at - 1]) || (at >= 2 && Text.substr(at - 2, 2) == "}/");
        const std::size_t End = at + Word.size();
        const bool After = End == Text.size() || !IsNameByte(Text[End]);
        if (Before && After)
            return true;
    }
    return false;
}

// The build lists of a folder, comments blanked; empty when it has none.
std::string BuildList(const fs::path& Folder)
{
    const fs::path List = Folder / "CMakeLists.txt";
    return fs::exists(List) ? BlankComments(ReadSource(List), TLanguage::Shell) : std::string();
}

// The .cpp files under Top that no CMakeLists.txt from their folder up to Top
// names, by their path from that list's folder, or, for a file beside the
// list, by its stem (a list that makes one program per name).
std::vector<std::string> UnlistedSources(const fs::path& Top)
{
    std::vector<std::string> Unlisted;
    for (const fs::path& Source : CppSources(Top)) {
        if (Source.extension() != ".cpp")
            continue;
        bool Listed = false;
        for (fs::path Folder = Source.parent_path(); !Listed; Folder = Folder.parent_path()) {
            const std::string List = BuildList(Folder);
            const std::string Relative = fs::relative(Source, Folder).generic_string();
            Listed = NamesWord(List, Relative) ||
                (Source.parent_path() == Folder && NamesWord(List, Source.stem().string()));
            if (Folder == Top || !Folder.has_parent_path())
                break;
        }
        if (!Listed)
            Unlisted.push_back(Source.lexically_relative(Top.parent_path()).generic_string());
    }
    return Unlisted;
}

// The CMake files under Top (CMakeLists.txt, *.cmake) that glob for files.
std::vector<std::string> GlobbingLists(const fs::path& Top)
{
    std::vector<std::string> Found;
    for (const auto& Entry : fs::recursive_directory_iterator(Top)) {
        const fs::path& Path = Entry.path();
        if (!Entry.is_regular_file() || (Path.filename() != "CMakeLists.txt" && Path.extension() != ".cmake"))
            continue;
        const std::string Code = BlankComments(ReadSource(Path), TLanguage::Shell);
        if (Code.find("GLOB") != std::string::npos)
            Found.push_back(Path.lexically_relative(Top).generic_string());
    }
    return Found;
}

TEST(BuildLists, AFileNoListNamesIsFoundAndNamedFilesAreNot)
{
    fixture::TempDir Dir;
    const fs::path Top = fs::path(Dir.Path()) / "src";
    fs::create_directories(Top / "lib" / "deep");
    fs::create_directories(Top / "progs");
    for (const char* Name :
         {"lib/a.cpp", "lib/b.cpp", "lib/ab.cpp", "lib/deep/c.cpp", "lib/deep/d.cpp", "progs/one.cpp", "progs/two.cpp"})
        fixture::WriteFile((Top / Name).string(), "");
    // b.cpp only in a comment, ab.cpp only as part of a longer name.
    fixture::WriteFile((Top / "lib" / "CMakeLists.txt").string(), "add_library(l a.cpp deep/c.cpp xab.cpp) # b.cpp\n");
    fixture::WriteFile((Top / "lib" / "deep" / "CMakeLists.txt").string(), "target_sources(l PRIVATE d.cpp)\n");
    fixture::WriteFile((Top / "progs" / "CMakeLists.txt").string(),
                       "foreach(name IN ITEMS one)\n  add_executable(${name} ${name}.cpp)\nendforeach()\n");
    EXPECT_EQ(UnlistedSources(Top), (std::vector<std::string>{"src/lib/ab.cpp", "src/lib/b.cpp", "src/progs/two.cpp"}));
}

TEST(BuildLists, AGlobIsFoundOutsideComments)
{
    fixture::TempDir Dir;
    const fs::path Top = Dir.Path();
    fs::create_directories(Top / "a");
    fs::create_directories(Top / "cmake");
    fixture::WriteFile((Top / "a" / "CMakeLists.txt").string(), "file(GLOB s *.cpp)\n");
    fixture::WriteFile((Top / "CMakeLists.txt").string(), "# no file(GLOB) here\nadd_subdirectory(a)\n");
    fixture::WriteFile((Top / "cmake" / "More.cmake").string(), "file(GLOB_RECURSE r *.h)\n");
    std::vector<std::string> Found = GlobbingLists(Top);
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Found, (std::vector<std::string>{"a/CMakeLists.txt", "cmake/More.cmake"}));
}

TEST(BuildLists, EverySourceOfTheTreeIsNamedAndNothingIsGlobbed)
{
    const fs::path Root = LARKSPUR_SOURCE_DIR;
    for (const char* Top : {"src", "tests", "bench", "fuzz"})
        EXPECT_EQ(UnlistedSources(Root / Top), std::vector<std::string>{}) << "in " << Top;
    std::vector<std::string> Globbing;
    for (const char* Top : {"src", "tests", "bench", "fuzz", "cmake"})
        for (const std::string& List : GlobbingLists(Root / Top))
            Globbing.push_back(std::string(Top) + "/" + List);
    if (const std::string Top = BuildList(Root); Top.find("GLOB") != std::string::npos)
        Globbing.push_back("CMakeLists.txt");
    EXPECT_EQ(Globbing, std::vector<std::string>{});
}

} // namespace
