// The program's logic (src/core) builds without Qt and without the window:
// it includes only the standard library, the tag and the system layer, and
// itself. (test_core, which links it, checks that no Qt library is loaded.)

#include "TreeScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every #include of the text (comments blanked first) that src/core may not
// have: anything of Qt, the window framework or the window.
std::vector<std::string> ForbiddenCoreIncludes(std::string_view Text)
{
    static const std::regex Include(R"(#[ \t]*include[ \t]*([<"])([^>"\n]*)[>"])");
    const std::string Code = BlankComments(Text, TLanguage::Cpp);
    std::vector<std::string> Found;
    for (auto it = std::sregex_iterator(Code.begin(), Code.end(), Include); it != std::sregex_iterator(); ++it) {
        const std::string Name = (*it)[2];
        const bool Allowed = (*it)[1] == "<"
            ? !(Name.starts_with("Q") || Name.starts_with("qt") || Name.starts_with("Qt"))
            : (Name.starts_with("core/") || Name.starts_with("tag/") || Name.starts_with("platform/system/"));
        if (!Allowed)
            Found.push_back(Name);
    }
    return Found;
}

struct TIncludeCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Forbidden;
};

class CoreIncludes : public ::testing::TestWithParam<TIncludeCase> {};

TEST_P(CoreIncludes, OfAText)
{
    EXPECT_EQ(ForbiddenCoreIncludes(GetParam().Text), GetParam().Forbidden);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoreIncludes,
    ::testing::Values(TIncludeCase{"Allowed",
                                   "#include <string>\n#include \"core/A.h\"\n#include \"tag/ID3TagV1.h\"\n"
                                   "#include \"platform/system/Paths.h\"\n",
                                   {}},
                      TIncludeCase{"Qt",
                                   "#include <QString>\n# include <QtCore/QList>\n#include <qt6/QtCore/qglobal.h>\n",
                                   {"QString", "QtCore/QList", "qt6/QtCore/qglobal.h"}},
                      TIncludeCase{"WindowAndFramework",
                                   "#include \"app/Unit1.h\"\n#include \"platform/ui/ListView.h\"\n",
                                   {"app/Unit1.h", "platform/ui/ListView.h"}},
                      TIncludeCase{"InAComment", "// #include <QString>\n/* #include \"app/Unit1.h\" */\n", {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CoreIncludes, SourcesOfTheCoreIncludeNeitherQtNorTheWindow)
{
    const std::filesystem::path Root = LARKSPUR_SOURCE_DIR;
    TTreeScan Scan;
    Scan.Add(Root, CppSources(Root / "src/core"),
             [](std::string_view, std::string_view Text) { return ForbiddenCoreIncludes(Text); });
    EXPECT_GE(Scan.Scanned.size(), 10u);
    Scan.Expect({"src/core/M3UEntries.cpp", "src/core/PropertyRows.h"}, "includes of Qt or the window in the core:");
}

} // namespace
