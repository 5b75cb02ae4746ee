// The window-framework layer (src/platform/ui) is a tree of units, not a
// circle: no unit includes, directly or through others, a unit that
// includes it. A circle would make every control depend on every other one.

#include "IncludeGraph.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct TCyclesCase {
    const char* Name;
    TIncludeGraph Graph;
    std::vector<std::string> Cycles;
};

class IncludeCyclesOf : public ::testing::TestWithParam<TCyclesCase> {};

TEST_P(IncludeCyclesOf, AGraph)
{
    EXPECT_EQ(IncludeCycles(GetParam().Graph), GetParam().Cycles);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeCyclesOf,
    ::testing::Values(TCyclesCase{"Empty", {}, {}}, TCyclesCase{"Chain", {{"A", {"B"}}, {"B", {"C"}}, {"C", {}}}, {}},
                      TCyclesCase{"Diamond", {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {}}}, {}},
                      TCyclesCase{"TwoUnits", {{"A", {"B"}}, {"B", {"A"}}}, {"A -> B -> A"}},
                      TCyclesCase{"ThroughALeafAndBack",
                                  {{"App", {"Boxes", "Shell"}}, {"Boxes", {"App"}}, {"Shell", {}}},
                                  {"App -> Boxes -> App"}},
                      // The shortest way round, and every unit of the circle named.
                      TCyclesCase{"LongCircleWithAShortcut",
                                  {{"A", {"B"}}, {"B", {"C"}}, {"C", {"D", "A"}}, {"D", {"A"}}},
                                  {"A -> B -> C -> A (one circle of 4 units: A B C D)"}},
                      TCyclesCase{"TwoSeparateCircles",
                                  {{"A", {"B"}}, {"B", {"A"}}, {"C", {"D"}}, {"D", {"C", "A"}}},
                                  {"A -> B -> A", "C -> D -> C"}},
                      // An edge to a unit of another folder is no part of the graph.
                      TCyclesCase{"EdgeLeavingTheGraph", {{"A", {"Elsewhere"}}}, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(IncludedUnits, OnlyIncludesOfTheFolderOutsideComments)
{
    const std::string text = "#include \"platform/ui/Canvas.h\"\n"
                             "#  include  \"platform/ui/IndexSet.h\"\n"
                             "#include <QWidget>\n"
                             "#include \"platform/system/CodePages.h\"\n"
                             "#include \"platform/ui/sub/Deeper.h\"\n"
                             "// #include \"platform/ui/Commented.h\"\n"
                             "/* #include \"platform/ui/Blocked.h\" */\n"
                             "const char* s = \"#include \\\"platform/ui/Quoted.h\\\"\";\n";
    EXPECT_EQ(IncludedUnits(text, "platform/ui/"), (std::vector<std::string>{"Canvas", "IndexSet"}));
}

// A header and its source file are one unit: a circle closed through the
// source file of one and the header of the other is found.
TEST(ReadIncludeGraph, AHeaderAndItsSourceAreOneUnit)
{
    const fixture::TempDir Dir;
    fixture::WriteFile(Dir / "Application.h", "#pragma once\n#include <QApplication>\n");
    fixture::WriteFile(Dir / "Application.cpp",
                       "#include \"platform/ui/Application.h\"\n#include \"platform/ui/Form.h\"\n");
    fixture::WriteFile(Dir / "Form.h", "#pragma once\n");
    fixture::WriteFile(Dir / "Form.cpp", "#include \"platform/ui/Form.h\"\n#include \"platform/ui/Application.h\"\n");
    fixture::WriteFile(Dir / "Panel.h", "#pragma once\n// #include \"platform/ui/Application.h\"\n");
    fixture::WriteFile(Dir / "notes.txt", "#include \"platform/ui/Panel.h\"\n");

    const TIncludeGraph graph = ReadIncludeGraph(Dir.Path(), "platform/ui/");
    EXPECT_EQ(graph, (TIncludeGraph{{"Application", {"Form"}}, {"Form", {"Application"}}, {"Panel", {}}}));
    EXPECT_EQ(IncludeCycles(graph), std::vector<std::string>{"Application -> Form -> Application"});
}

TEST(PlatformUi, TheUnitsFormNoCircle)
{
    const TIncludeGraph graph = ReadIncludeGraph(std::filesystem::path(LARKSPUR_SOURCE_DIR) / "src/platform/ui",
                                                 "platform/ui/");
    // The scan must have read the layer: known units and one known include.
    ASSERT_TRUE(graph.contains("ListView") && graph.contains("Form")) << "src/platform/ui was not read";
    EXPECT_TRUE(graph.at("ListView").contains("Canvas"));

    std::string list;
    for (const std::string& cycle : IncludeCycles(graph))
        list += "\n  " + cycle;
    EXPECT_TRUE(list.empty()) << "units of src/platform/ui that include each other:" << list;
}

} // namespace
