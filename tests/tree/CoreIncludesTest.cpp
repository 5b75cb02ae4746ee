// The program's logic (src/core) reaches no layer above it: of the
// program's own headers it includes only the tag, the system layer and
// itself. That it is free of Qt is checked once, where the core is
// configured (src/core/CMakeLists.txt): a Qt header cannot compile there.

#include "TreeScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every #include "..." of the text (comments blanked first) that src/core
// may not have: the window framework or the window.
std::vector<std::string> ForbiddenCoreIncludes(std::string_view Text)
{
    static const std::regex Include(R"re(#[ \t]*include[ \t]*"([^"\n]*)")re");
    const std::string Code = BlankComments(Text, TLanguage::Cpp);
    std::vector<std::string> Found;
    for (auto it = std::sregex_iterator(Code.begin(), Code.end(), Include); it != std::sregex_iterator(); ++it) {
        const std::string Name = (*it)[1];
        if (!(Name.starts_with("core/") || Name.starts_with("tag/") || Name.starts_with("platform/system/")))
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
                      TIncludeCase{"WindowAndFramework",
                                   "#include \"app/Unit1.h\"\n#include \"platform/ui/ListView.h\"\n",
                                   {"app/Unit1.h", "platform/ui/ListView.h"}},
                      TIncludeCase{"OtherLayers",
                                   "# include \"platform/ui/Form.h\"\n#include \"Local.h\"\n",
                                   {"platform/ui/Form.h", "Local.h"}},
                      TIncludeCase{
                          "InAComment", "// #include \"platform/ui/Form.h\"\n/* #include \"app/Unit1.h\" */\n", {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CoreIncludes, SourcesOfTheCoreIncludeNoLayerAboveIt)
{
    const std::filesystem::path Root = LARKSPUR_SOURCE_DIR;
    TTreeScan Scan;
    Scan.Add(Root, CppSources(Root / "src/core"),
             [](std::string_view, std::string_view Text) { return ForbiddenCoreIncludes(Text); });
    EXPECT_GE(Scan.Scanned.size(), 10u);
    Scan.Expect({"src/core/M3UEntries.cpp", "src/core/PropertyRows.h"},
                "includes of the window or its framework in the core:");
}

} // namespace
