#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Which units of a folder include which. A unit is a header and its source
// file together (X.h + X.cpp, named X); an edge X -> Y is an #include of
// Prefix + "Y.h" in either file of X, outside comments. A unit's own header
// makes no edge.
using TIncludeGraph = std::map<std::string, std::set<std::string>>;

// Every unit of the folder (subfolders not included) with the units of the
// same folder it includes, through "#include \"<Prefix>Y.h\"".
TIncludeGraph ReadIncludeGraph(const std::filesystem::path& Folder, std::string_view Prefix);

// The units one file's text includes through Prefix, in the order written.
std::vector<std::string> IncludedUnits(std::string_view Text, std::string_view Prefix);

// One cycle of every strongly connected group of units (a circle), each
// written "A -> B -> C -> A": the shortest way around from the group's first
// unit in byte order, followed by all the group's units when the way leaves
// some out. Empty when the graph has no cycle.
std::vector<std::string> IncludeCycles(const TIncludeGraph& Graph);
