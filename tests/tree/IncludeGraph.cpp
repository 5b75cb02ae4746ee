/*
 * Finds circles of includes among the units of one folder, a unit being the .h and .cpp files that
 * share a stem. ReadIncludeGraph builds the graph from the quoted includes that IncludedUnits
 * picks out of each file's text. IncludeCycles then splits the graph into groups whose units all
 * reach each other and describes each group of two or more by a shortest way round. Names are
 * sorted along the way, so the report does not depend on the order in which the folder is read.
 */
#include "IncludeGraph.h"

#include "SourceText.h"

#include <algorithm>
#include <deque>
#include <functional>

// Subfolders are not entered, which matches IncludedUnits passing over names with a further slash.
TIncludeGraph ReadIncludeGraph(const std::filesystem::path& Folder, std::string_view Prefix)
{
    TIncludeGraph graph;
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string unit = entry.path().stem().string();
        // Creates the node even when the file includes nothing, and lets X.h and X.cpp add to the
        // same set.
        std::set<std::string>& edges = graph[unit];
        for (std::string& included : IncludedUnits(ReadSource(entry.path()), Prefix))
            if (included != unit)
                edges.insert(std::move(included));
    }
    return graph;
}

std::vector<std::string> IncludedUnits(std::string_view Text, std::string_view Prefix)
{
    // Must outlive the loop, as line and header are views into it; the units returned are copies.
    const std::string code = BlankComments(Text, TLanguage::Cpp);
    const std::string quoted = "\"" + std::string(Prefix);
    std::vector<std::string> units;
    std::size_t start = 0;
    while (start < code.size()) {
        std::size_t end = code.find('\n', start);
        if (end == std::string::npos)
            end = code.size();
        const std::string_view line(code.data() + start, end - start);
        // Moved on before the checks, so that each continue below goes to the next line.
        start = end + 1;
        // "#", blanks, "include", blanks, then the quoted name.
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string_view::npos || line[i] != '#')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string_view::npos || line.substr(i, 7) != "include")
            continue;
        i = line.find_first_not_of(" \t", i + 7);
        // Also turns away angle brackets and include_next, whose next character is not the quote.
        if (i == std::string_view::npos || line.substr(i, quoted.size()) != quoted)
            continue;
        const std::size_t name = i + quoted.size();
        const std::size_t close = line.find('"', name);
        if (close == std::string_view::npos)
            continue;
        const std::string_view header = line.substr(name, close - name);
        // Only the prefix's own folder: "platform/ui/X.h", not "platform/ui/sub/X.h".
        if (header.size() > 2 && header.ends_with(".h") && header.find('/') == std::string_view::npos)
            units.emplace_back(header.substr(0, header.size() - 2));
    }
    return units;
}

namespace {

// Tarjan's strongly connected components; every component of more than one
// unit holds a cycle. Edges to units the graph does not list are ignored.
std::vector<std::vector<std::string>> Components(const TIncludeGraph& Graph)
{
    // index is the order of first visit; low is the smallest index a unit is known to reach among
    // those still on the stack.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> components;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        index[unit] = low[unit] = next++;
        stack.push_back(unit);
        onStack.insert(unit);
        for (const std::string& to : Graph.at(unit)) {
            if (!Graph.contains(to))
                continue;
            if (!index.contains(to)) {
                visit(to);
                low[unit] = std::min(low[unit], low[to]);
            } else if (onStack.contains(to)) {
                // A unit already off the stack belongs to a finished component that cannot lead
                // back here, so its index must not lower this one.
                low[unit] = std::min(low[unit], index[to]);
            }
        }
        // Reaching an earlier unit means belonging to that unit's component, so this one stays on
        // the stack until the earlier one collects it.
        if (low[unit] != index[unit])
            return;
        std::vector<std::string> component;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            component.push_back(member);
        } while (member != unit);
        // Puts the alphabetically first unit in front, where ShortestCycle starts its circle.
        std::sort(component.begin(), component.end());
        components.push_back(std::move(component));
    };
    for (const auto& [unit, edges] : Graph)
        if (!index.contains(unit))
            visit(unit);
    std::sort(components.begin(), components.end());
    return components;
}

// The shortest way from First back to First inside the component.
std::string ShortestCycle(const TIncludeGraph& Graph, const std::vector<std::string>& Component)
{
    const std::set<std::string> members(Component.begin(), Component.end());
    const std::string& first = Component.front();
    std::map<std::string, std::string> cameFrom;
    std::deque<std::string> queue{first};
    std::string last;
    while (!queue.empty() && last.empty()) {
        const std::string unit = queue.front();
        queue.pop_front();
        for (const std::string& to : Graph.at(unit)) {
            if (to == first) {
                last = unit;
                break;
            }
            if (members.contains(to) && !cameFrom.contains(to)) {
                cameFrom[to] = unit;
                queue.push_back(to);
            }
        }
    }
    std::vector<std::string> path{first};
    // Walks back from the end, so a -> b -> c -> a is gathered as a, c, b; reversing all but the
    // first gives a, b, c.
    for (std::string unit = last; unit != first; unit = cameFrom.at(unit))
        path.push_back(unit);
    std::reverse(path.begin() + 1, path.end());
    std::string text;
    for (const std::string& unit : path)
        text += unit + " -> ";
    return text + first;
}

} // namespace

std::vector<std::string> IncludeCycles(const TIncludeGraph& Graph)
{
    std::vector<std::string> cycles;
    for (const std::vector<std::string>& component : Components(Graph)) {
        if (component.size() < 2)
            continue;
        std::string cycle = ShortestCycle(Graph, component);
        // The shortest way round may leave out members of a larger circle.
        if (const auto shown = std::count(cycle.begin(), cycle.end(), '>'); shown < std::ssize(component)) {
            cycle += " (one circle of " + std::to_string(component.size()) + " units:";
            for (const std::string& unit : component)
                cycle += " " + unit;
            cycle += ")";
        }
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}
