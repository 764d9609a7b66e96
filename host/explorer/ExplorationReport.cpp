/*
 * Turns a finished exploration into files in one directory and a printed account that ends in a
 * verdict. The data comes from the coordinator: its graph, its tile proof and its record of what
 * was shown, entered and used. Control runs through write(), which clears the numbered scripts of
 * an earlier run, then goes through the sections, each adding its part to one shared JSON value
 * and most answering whether they found nothing to complain about. An allow-list, read beforehand,
 * excuses dead content and mismatches by kind and id, and also carries the needs that every way to
 * the ending should pass. The chart and the hint table are derived from the same graph but do not
 * affect the verdict.
 */
#include "host/explorer/ExplorationReport.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "host/explorer/GameDriver.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/HintTable.h"
#include "host/game/PlayerWords.h"
#include "host/script/ScriptText.h"

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

// Cuts before the first '.', '!' or '?' (the whole text when there is none) and lowers a leading
// capital so the words fit inside a longer phrase: "A rusty key. It is old." gives "a rusty key".
// Two capitals in a row are taken as an abbreviation and kept, so "TV set." gives "TV set".
std::string firstSentence(const std::string& text) {
    std::string sentence = text.substr(0, text.find_first_of(".!?"));
    if (!sentence.empty() && sentence[0] >= 'A' && sentence[0] <= 'Z' &&
        !(sentence.size() > 1 && sentence[1] >= 'A' && sentence[1] <= 'Z'))
        sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
    return sentence;
}

// Makes text fit between double quotes in a dot file. A line break becomes a backslash and an n,
// which dot draws as a new line in the label; quotes and backslashes get a backslash in front, or
// they would end the label early or be read as escapes.
std::string quoteForDot(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Replaces an existing file. A file that cannot be opened leaves the stream failed, so the
// insertion does nothing and the result is false.
bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// Splits at runs of white space, line breaks included, so an action of several steps comes back as
// one flat list and a blank line as an empty one.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> found;
    for (std::string word; in >> word;)
        found.push_back(word);
    return found;
}

}  // namespace

ExplorationReport::ExplorationReport(const Coordinator& exploration, std::vector<Allowed> allowed)
    : exploration_(exploration), allowed_(std::move(allowed)) {}

// Reads lines of the form 'KIND ID # reason'. A file that cannot be opened counts as an empty list
// and sets no error, while one malformed line sets `error` and drops the entries already read, so
// callers have to look at `error` and not at the size of the list.
std::vector<ExplorationReport::Allowed> ExplorationReport::readAllowList(const std::string& path,
                                                                         std::string& error) {
    std::vector<Allowed> allowed;
    std::ifstream in(path);
    if (!in)
        return allowed;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The first '#' ends the entry, so neither kind nor id can contain one. Without a '#',
        // find gives npos and substr takes the whole line, which is then refused below for want of
        // a reason unless it is blank.
        const auto hash = line.find('#');
        std::string entry = line.substr(0, hash);
        // Trimming the end first lets blank lines and lines with only a comment fall out as empty,
        // and keeps the space before '#' out of the id.
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t'))
            entry.pop_back();
        if (entry.empty())
            continue;
        std::string reason = hash == std::string::npos ? "" : line.substr(hash + 1);
        while (!reason.empty() && reason.front() == ' ')
            reason.erase(0, 1);
        // Only the first space separates, so an id may hold spaces itself: "mismatch tap 3 door #
        // known" gives the kind "mismatch" and the id "tap 3 door".
        const auto space = entry.find(' ');
        if (space == std::string::npos || reason.empty()) {
            error = path + ":" + std::to_string(number) +
                    ": expected 'KIND ID # reason' (every allowed piece needs its reason)";
            return {};
        }
        allowed.push_back({entry.substr(0, space), entry.substr(space + 1), reason});
    }
    return allowed;
}

// The first matching entry wins, in the order of the list. Ids must be equal, except for
// mismatches: there `id` is the action of the finding, and an entry matches when its id occurs
// anywhere in it, so one entry can cover several actions. The pointer leads into allowed_, and
// null means not allowed.
const std::string* ExplorationReport::allowedReason(const std::string& kind,
                                                    const std::string& id) const {
    for (const Allowed& entry : allowed_)
        if (entry.kind == kind &&
            (entry.id == id || (kind == "mismatch" && id.find(entry.id) != std::string::npos)))
            return &entry.reason;
    return nullptr;
}

std::string ExplorationReport::scriptOf(const std::vector<std::string>& path) {
    return ScriptText::playScript(path);
}

// Builds a chart label from a milestone written "kind:id". With a reaching edge the label is the
// step in words and the outcome in brackets below it; with a null edge it is the outcome alone, so
// "masks:1" gives "1 mask worn".
std::string ExplorationReport::milestoneWords(const std::string& milestone,
                                              const ExplorationGraph::Edge* reaching) const {
    const ContentUniverse& universe = exploration_.universe();
    const ExplorationGraph& graph = exploration_.graph();
    const auto colon = milestone.find(':');
    const std::string kind = milestone.substr(0, colon);
    const std::string id = milestone.substr(colon + 1);
    // The step that first makes it, in the player's words (the room and the thing): of an
    // action of several steps (two props picked up in one go), the one naming the item.
    std::string action = reaching ? reaching->core : std::string();
    // The core of an edge can hold several lines. The first line that contains the item's name
    // replaces the whole action; if no line does, the action stays whole and the label describes
    // all its steps.
    if (kind == "item") {
        std::istringstream lines(action);
        const std::string name = propsKindName(std::stoi(id));
        for (std::string line; std::getline(lines, line);)
            if (line.find(name) != std::string::npos) {
                action = line;
                break;
            }
    }
    const std::string step =
        reaching ? playerWords(action, reaching->window, universe.names) : std::string();
    auto withStep = [&step](const std::string& outcome) {
        return step.empty() ? outcome : step + "\n(" + outcome + ")";
    };
    // The words for an item are taken from the table of names first, then from the first sentence
    // of its description, and last from the bare kind name, so an item without any text still gets
    // a label.
    if (kind == "item") {
        const std::string name = propsKindName(std::stoi(id));
        const auto named = universe.names.items.find(name);
        const auto described = universe.props.find(name);
        const std::string what = named != universe.names.items.end() ? named->second
                                 : described != universe.props.end()
                                     ? firstSentence(described->second)
                                     : name;
        return withStep("got " + what);
    }
    if (kind == "state") {
        // The words the hotspot said as it came into this state: those of the state it was in
        // before the step (a state's own words are said by the tap that leaves it).
        std::string said;
        // A state id has three parts, window, hotspot and state. Any hotspot of the earlier graph
        // state that shares the first two parts but is not this id is the same hotspot before the
        // step: for "3/door/open" that is an entry starting with "3/door/". The slash at the end
        // of the prefix keeps "3/door" from matching "3/doorbell/...".
        const std::vector<std::string> parts = Channel::split(id, '/');
        if (reaching && parts.size() == 3)
            for (const std::string& before : graph.state(reaching->from).hotspots)
                if (before.rfind(parts[0] + "/" + parts[1] + "/", 0) == 0 && before != id)
                    if (const auto it = universe.states.find(before);
                        it != universe.states.end() && !it->second.empty())
                        said = it->second.front();
        // Keeps labels short: anything over 60 bytes is cut to 57 and gets three dots, 60 in all.
        if (said.size() > 60)
            said = said.substr(0, 57) + "...";
        // Without spoken words there is no outcome to put in brackets, so the step stands alone,
        // and the raw id is used only when there is no step either.
        return said.empty() ? (step.empty() ? id : step) : withStep("\u201c" + said + "\u201d");
    }
    if (kind == "masks")
        return withStep(id + (id == "1" ? " mask worn" : " masks worn"));
    if (kind == "cabinet")
        return withStep("the cabinet opens");
    if (kind == "tiles")
        return withStep("the tiles in order");
    // Whatever kind is left is treated as a window, so its id has to be a number: std::stoi throws
    // on anything else. A new kind of milestone needs its own branch above.
    const auto window = universe.names.windows.find(std::stoi(id));
    return withStep("reached " + (window != universe.names.windows.end() ? window->second.name
                                                                         : "window " + id));
}

// Compares what the game contains with what the exploration saw, in five passes: windows, states,
// props, items and texts. The passes are arranged so that one gap is not reported twice: a prop
// that was never obtained is not also called unused, and the texts of a state that was never
// entered are not listed one by one.
std::vector<ExplorationReport::DeadContent> ExplorationReport::deadContent() const {
    const ContentUniverse& universe = exploration_.universe();
    const ExplorationGraph& graph = exploration_.graph();
    const std::set<int>& shownWindows = exploration_.shownWindows();
    // The union of what is held over the graph's states: holding a thing in a single state is
    // enough to count it as obtained.
    std::set<int> obtained;
    for (std::size_t s = 0; s < graph.stateCount(); ++s)
        for (int kind : graph.state(static_cast<int>(s)).held)
            obtained.insert(kind);
    std::vector<DeadContent> dead;
    // Allowed pieces are kept in the list with their reason, so the report still shows them; an
    // empty reason marks a piece nobody has accounted for.
    auto add = [&](const std::string& kind, const std::string& id, const std::string& words) {
        const std::string* reason = allowedReason(kind, id);
        dead.push_back({kind, id, words, reason ? *reason : std::string()});
    };
    for (int wind : universe.windows)
        if (!shownWindows.count(wind))
            add("window", std::to_string(wind), "window " + std::to_string(wind) + " never shown");
    // A state some rules pass through within one action (the clerk thanks and points on at
    // once) is never seen standing; its words on screen show the player was there.
    auto entered = [&](const std::string& id, const std::vector<std::string>& texts) {
        if (exploration_.enteredStates().count(id))
            return true;
        for (const std::string& text : texts)
            if (!text.empty() && exploration_.shownTexts().count(text))
                return true;
        return false;
    };
    for (const auto& [id, texts] : universe.states) {
        if (entered(id, texts))
            continue;
        add("state", id, texts.empty() ? id : texts.front());
    }
    for (const auto& [name, describe] : universe.props) {
        const std::optional<int> kind = propsKindByName(name);
        // A prop whose name has no kind cannot appear among the held kinds, so it is passed over
        // instead of being reported as never obtained.
        if (kind && !obtained.count(*kind))
            add("prop", name, firstSentence(describe) + " never obtained");
    }
    for (int kind : obtained) {
        const std::string name = propsKindName(kind);
        if (!exploration_.usedItems().count(name))
            add("item", name,
                "never used: " +
                    firstSentence(universe.props.count(name) ? universe.props.at(name) : name));
    }
    // Only entered states count here. Since `entered` also accepts a single shown text as proof, a
    // state with three texts of which one was shown yields two pieces in this pass.
    for (const auto& [id, texts] : universe.states) {
        if (!entered(id, texts))
            continue;
        for (const std::string& text : texts)
            if (!text.empty() && !exploration_.shownTexts().count(text))
                add("text", text, "never shown (" + id + ")");
    }
    return dead;
}

// Asks the graph which milestones come before which, picks for each one the edge that supplies its
// label, then writes the nodes and the arrows as a dot graph.
std::string ExplorationReport::chartDot() const {
    // Whether an action names what a milestone is about: the item, or the hotspot of a state
    // in the window the action is taken in.
    auto names = [](const std::string& milestone, const ExplorationGraph::Edge& edge) {
        // Whole words are compared, not substrings, so an item name does not match a longer name
        // that merely begins with it. For kinds other than items and states the id itself must be
        // one of the words.
        const std::vector<std::string> said = words(edge.core);
        const auto colon = milestone.find(':');
        const std::string kind = milestone.substr(0, colon);
        const std::string id = milestone.substr(colon + 1);
        std::string subject = id;
        if (kind == "item") {
            subject = propsKindName(std::stoi(id));
        } else if (kind == "state") {
            const std::vector<std::string> parts = Channel::split(id, '/');
            // Hotspots in different windows may share a name, so an action taken in another window
            // never counts as naming this state.
            if (parts.size() != 3 || parts[0] != std::to_string(edge.window))
                return false;
            subject = parts[1];
        }
        return std::find(said.begin(), said.end(), subject) != said.end();
    };
    const ExplorationGraph& graph = exploration_.graph();
    const auto chart = graph.milestoneChart(names);
    // The edge that first makes each milestone on a shortest way from the start (ties: the
    // first by its action), so a label reads the same from run to run.
    const std::vector<std::set<std::string>> passed = graph.milestonesOnEveryPath();
    std::map<std::string, const ExplorationGraph::Edge*> reaching;
    std::map<std::string, int> reachingDepth;
    const std::vector<int> fromStart = graph.distancesFromStart();
    for (const ExplorationGraph::Edge& edge : graph.edges()) {
        const int depth = fromStart[edge.from];
        for (const std::string& m : ExplorationGraph::milestonesOf(graph.state(edge.to))) {
            // A milestone already in `passed` for the state the edge leaves was made before this
            // edge, so this edge cannot be the one that first makes it.
            if (passed[edge.from].count(m))
                continue;
            const auto known = reaching.find(m);
            // An edge leaving a state 4 steps from the start replaces one at 6; of two at 4, the
            // one whose core sorts first stays. Without the second rule the label would depend on
            // the order of the edges.
            if (known == reaching.end() || depth < reachingDepth[m] ||
                (depth == reachingDepth[m] && edge.core < known->second->core)) {
                reaching[m] = &edge;
                reachingDepth[m] = depth;
            }
        }
    }
    auto reachingEdge = [&reaching](const std::string& m) -> const ExplorationGraph::Edge* {
        const auto it = reaching.find(m);
        return it == reaching.end() ? nullptr : it->second;
    };
    std::ostringstream dot;
    dot << "digraph puzzles {\n  rankdir=LR;\n  node [shape=box, fontsize=10];\n";
    // A window shown with nothing before or after it in the chart is one a player walks into
    // from the start: it says nothing about the puzzles.
    std::set<std::string> linked;
    // Both ends of an arrow count as linked: the milestone with something before it and everything
    // that comes before it. Only unlinked windows are left out below; an unlinked item or state
    // keeps its node.
    for (const auto& [milestone, before] : chart)
        if (!before.empty()) {
            linked.insert(milestone);
            linked.insert(before.begin(), before.end());
        }
    for (const auto& [milestone, before] : chart)
        if (linked.count(milestone) || milestone.rfind("window:", 0) != 0)
            dot << "  \"" << milestone << "\" [label=\""
                << quoteForDot(milestoneWords(milestone, reachingEdge(milestone))) << "\"];\n";
    // Arrows run from the earlier milestone to the later one, so with rankdir=LR the chart reads
    // from left to right in the order of play.
    for (const auto& [milestone, before] : chart)
        for (const std::string& d : before)
            dot << "  \"" << d << "\" -> \"" << milestone << "\";\n";
    dot << "}\n";
    return dot.str();
}

// Creates the directory and removes the numbered scripts in it. A run may write fewer than the one
// before: after three dead ends and then one, dead-end-2.txt and dead-end-3.txt would otherwise
// remain and look current. Errors go into `ec` and are ignored here; a directory that cannot be
// written shows up when write() saves report.json.
void ExplorationReport::clearEarlierScripts(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("dead-end-", 0) == 0 || name.rfind("mismatch-", 0) == 0 ||
            name.rfind("fault-", 0) == 0 || name.rfind("shortcut-", 0) == 0)
            fs::remove(entry.path(), ec);
    }
}

// Prints the totals and answers whether the later sections can be relied on: false when the
// exploration stopped early or the tile puzzle is not proven solvable.
bool ExplorationReport::writeSummary(std::ostream& out) const {
    const ExplorationGraph& graph = exploration_.graph();
    const TileProof& tiles = exploration_.tileProof();
    bool clean = true;
    if (exploration_.incomplete()) {
        out << "INCOMPLETE: stopped at the state limit; nothing below is proven\n";
        clean = false;
    }
    // The time is cut, not rounded, to whole milliseconds: 12.3456 s prints as 12.345.
    out << "Story explorer: " << exploration_.windowStates()
        << " states (a window of a world each) in " << graph.stateCount() << " worlds, "
        << graph.edgeCount() << " transitions between them, " << exploration_.actionsTried()
        << " actions tried, " << exploration_.resumesChecked() << " saves resumed ("
        << exploration_.resumesLaunched()
        << " in a new process, the others judged by the launch of a save with the same files), "
        << exploration_.secondPathsChecked() << " second paths compared, "
        << static_cast<long>(exploration_.seconds() * 1000) / 1000.0 << " s on "
        << exploration_.processes() << " processes\n";
    out << "Reductions: " << exploration_.eagerJobs() << " of " << exploration_.worldsExplored()
        << " worlds left by an eager action only; " << exploration_.oneWayMoves()
        << " ways within a world that do not lead back\n";
    out << "Sliding tiles: " << tiles.arrangements << " arrangements, " << tiles.moves
        << " moves, every move reversible: " << (tiles.reversible ? "yes" : "NO") << ", the start "
        << tiles.startDistance << " moves from solved"
        << (tiles.reversible && tiles.startDistance >= 0
                ? ": every arrangement a player can reach can still be solved\n"
                : "\n");
    // Both conditions are needed. If every move can be undone, any arrangement a player reaches
    // leads back to the start, and a start distance of 0 or more means the start leads to the
    // solved one; together they cover every reachable arrangement. A negative distance fails the
    // proof.
    clean = clean && tiles.reversible && tiles.startDistance >= 0;

    return clean;
}

// The ending counts as reachable when the graph has at least one ending state. The JSON fields are
// filled either way, but the script is written only when there is a way to play.
bool ExplorationReport::writeEnding(const std::string& dir, Json::Value& report,
                                    std::ostream& out) const {
    const ExplorationGraph& graph = exploration_.graph();
    const std::vector<std::string> walk = graph.walkthrough();
    const bool reachable = !graph.endings().empty();
    report["endingReachable"] = reachable;
    report["walkthroughActions"] = static_cast<int>(walk.size());
    Json::Value walkJson(Json::arrayValue);
    for (const std::string& action : walk)
        walkJson.append(action);
    report["walkthrough"] = walkJson;
    if (reachable) {
        // The last line of the script checks for the ending window, so replaying it tests that the
        // walkthrough arrives and not just that its actions run.
        writeFile(fs::path(dir) / "walkthrough.txt",
                  "# The shortest walkthrough found by the story explorer.\n" + scriptOf(walk) +
                      ScriptText::expectWindow(ExplorationGraph::kEndingWindow) + "\n");
        out << "1. Ending: reachable in " << walk.size() << " actions (walkthrough.txt)\n";
    } else {
        out << "1. Ending: NOT reachable\n";
    }
    return reachable;
}

// True when no dead end is known. An incomplete exploration also prints "none" and answers true,
// but writeSummary has already answered false for it, so the verdict still fails.
bool ExplorationReport::writeDeadEnds(const std::string& dir, Json::Value& report,
                                      std::ostream& out) const {
    const ExplorationGraph& graph = exploration_.graph();
    // States the exploration never got to have no way on in the graph: no dead end is proven
    // until everything was explored.
    const std::vector<int> dead = exploration_.incomplete() ? std::vector<int>{} : graph.deadEnds();
    Json::Value deadJson(Json::arrayValue);
    out << "2. Dead ends: " << (dead.empty() ? std::string("none") : std::to_string(dead.size()))
        << "\n";
    for (std::size_t i = 0; i < dead.size(); ++i) {
        const std::string name = "dead-end-" + std::to_string(i + 1) + ".txt";
        const std::vector<std::string> path = graph.pathToArrival(dead[i]);
        // Three limits apply: with 60 dead ends the JSON lists all 60, the first 50 get a script
        // file and the first 5 are printed. Entries past the 50th carry an empty script name, so
        // the report does not point to a file that was not written.
        if (i < 50)
            writeFile(fs::path(dir) / name, "# A state from which the ending cannot be reached.\n" +
                                                scriptOf(path) + "state\n");
        Json::Value entry(Json::objectValue);
        entry["script"] = i < 50 ? name : "";
        entry["actions"] = static_cast<int>(path.size());
        entry["state"] = graph.state(dead[i]).persistent;
        deadJson.append(entry);
        if (i < 5)
            out << "   " << name << " (" << path.size()
                << " actions, last: " << (path.empty() ? "(start)" : graph.lastCoreTo(dead[i]))
                << ")\n";
    }
    report["deadEnds"] = deadJson;
    return dead.empty();
}

// Lists all the dead content in the JSON, allowed or not, but prints and counts against the
// verdict only the pieces without a reason. This works because readAllowList refuses an entry with
// an empty reason, so an empty string can stand for "not allowed".
bool ExplorationReport::writeDeadContent(Json::Value& report, std::ostream& out) const {
    Json::Value contentJson(Json::arrayValue);
    int unexplained = 0;
    for (const DeadContent& piece : deadContent()) {
        Json::Value entry(Json::objectValue);
        entry["kind"] = piece.kind;
        entry["id"] = piece.id;
        entry["words"] = piece.words;
        entry["allowedBecause"] = piece.allowedBecause;
        contentJson.append(entry);
        if (piece.allowedBecause.empty())
            ++unexplained;
    }
    report["deadContent"] = contentJson;
    out << "3. Dead content: " << contentJson.size() << " pieces, " << unexplained
        << " not in the allow-list\n";
    for (const Json::Value& entry : contentJson)
        if (entry["allowedBecause"].asString().empty())
            out << "   " << entry["kind"].asString() << " " << entry["id"].asString() << ": "
                << entry["words"].asString() << "\n";
    return unexplained == 0;
}

// Writes a script for each finding, up to a limit, and sorts the findings into mismatches and
// everything else, which counts as a fault. Only mismatches can be excused by the allow-list, so a
// single fault is enough to make the answer false.
bool ExplorationReport::writeFindings(const std::string& dir, Json::Value& report,
                                      std::ostream& out) const {
    const ExplorationGraph& graph = exploration_.graph();
    const std::vector<ExplorationGraph::Finding>& findings = graph.findings();
    Json::Value mismatchJson(Json::arrayValue);
    Json::Value faultJson(Json::arrayValue);
    int mismatches = 0;
    int faults = 0;
    int unowned = 0;
    for (const ExplorationGraph::Finding& finding : findings) {
        const bool mismatch = finding.kind == "mismatch";
        // Each group has its own count: a mismatch, a fault and another mismatch become
        // mismatch-1, fault-1 and mismatch-2. The limit of 50 scripts therefore also applies to
        // each group separately.
        const int number = mismatch ? ++mismatches : ++faults;
        const std::string base = (mismatch ? "mismatch-" : "fault-") + std::to_string(number);
        std::vector<std::string> path = graph.pathTo(finding.state);
        std::string script = scriptOf(path) + finding.action + "\n";
        const std::string* owner = mismatch ? allowedReason("mismatch", finding.action) : nullptr;
        if (number <= 50) {
            writeFile(fs::path(dir) / (base + ".txt"), "# " + finding.what + "\n" + script);
            // A mismatch takes two scripts because it shows only across a restart: the first plays
            // up to the save, and the second launches again on the data it left and runs the
            // checks.
            if (mismatch)
                writeFile(fs::path(dir) / (base + "-resume.txt"),
                          "# Run in a new process on the data directory of " + base +
                              ".txt: it fails where the resumed game differs.\n" +
                              ScriptText::launchPreludeText() + "\n" + finding.resumeCheck);
        }
        Json::Value entry(Json::objectValue);
        entry["what"] = finding.what;
        entry["script"] = number <= 50 ? base + ".txt" : "";
        entry["kind"] = finding.kind;
        entry["ownedBy"] = owner ? *owner : "";
        (mismatch ? mismatchJson : faultJson).append(entry);
        if (!owner)
            ++unowned;
    }
    report["mismatches"] = mismatchJson;
    report["faults"] = faultJson;
    out << "4. Save and resume mismatches: "
        << (mismatches ? std::to_string(mismatches) : std::string("none")) << "\n";
    for (const Json::Value& entry : mismatchJson)
        if (mismatchJson.size() < 20 || !entry["ownedBy"].asString().empty())
            out << "   " << entry["script"].asString() << ": " << entry["what"].asString()
                << (entry["ownedBy"].asString().empty()
                        ? ""
                        : " [allowed: " + entry["ownedBy"].asString() + "]")
                << "\n";
    out << "5. Faults: " << (faults ? std::to_string(faults) : std::string("none")) << "\n";
    for (const Json::Value& entry : faultJson)
        out << "   " << entry["script"].asString() << ": " << entry["what"].asString() << "\n";
    return unowned == 0;
}

// Brings a need from the allow-list into the form milestonesOf uses. If Props_Key were kind 7,
// "item:Props_Key" would become "item:7"; other needs, and item names without a known kind, pass
// through unchanged.
std::string ExplorationReport::milestoneOfNeed(const std::string& need) {
    // Items are named by their kind's name in the list ("item:Props_Key"), by number in the chart.
    if (need.rfind("item:", 0) == 0)
        if (const std::optional<int> kind = propsKindByName(need.substr(5)))
            return "item:" + std::to_string(*kind);
    return need;
}

// For each need in the allow-list, looks for a way to the ending that avoids it, and answers false
// if one exists. With no needs, no ending or an incomplete exploration there is nothing to prove,
// so it writes an empty list and answers true; the last two cases already fail the verdict
// elsewhere.
bool ExplorationReport::writeEndingNeeds(const std::string& dir, Json::Value& report,
                                         std::ostream& out) const {
    const ExplorationGraph& graph = exploration_.graph();
    Json::Value shortcuts(Json::arrayValue);
    std::vector<std::string> needs;
    for (const Allowed& entry : allowed_)
        if (entry.kind == kEndingNeeds)
            needs.push_back(entry.id);
    if (needs.empty() || graph.endings().empty() || exploration_.incomplete()) {
        report["shortcuts"] = shortcuts;
        return true;
    }
    // The explorer takes an eager step before anything else, so every way it keeps passes what
    // such a step makes: a need made that way cannot be checked, and is said to be unchecked.
    std::set<std::string> madeEagerly;
    // A milestone is made by an edge when the state after it has it and the state before it does
    // not. One eager edge that makes a need is enough to take that need out of the check.
    for (const ExplorationGraph::Edge& edge : graph.edges())
        if (edge.eager)
            for (const std::string& m : ExplorationGraph::milestonesOf(graph.state(edge.to)))
                if (!ExplorationGraph::milestonesOf(graph.state(edge.from)).count(m))
                    madeEagerly.insert(m);
    std::ostringstream found;
    std::string unchecked;
    for (const std::string& need : needs) {
        if (madeEagerly.count(milestoneOfNeed(need))) {
            unchecked += (unchecked.empty() ? "" : ", ") + need;
            continue;
        }
        // An empty path means that no way around the need was found, which is the wanted result.
        const std::vector<int> path = graph.shortestPathToEndingAvoiding(milestoneOfNeed(need));
        if (path.empty())
            continue;
        // The number comes from the shortcuts found so far, not from the position of the need: if
        // only the third need can be skipped, its file is shortcut-1.txt.
        const std::string name = "shortcut-" + std::to_string(shortcuts.size() + 1) + ".txt";
        std::string script = "# A way to the ending that never passes " + need +
                             " (the story's own steps; the walking between them left out).\n";
        for (int e : path)
            script += graph.edges()[e].core + "\n";
        writeFile(fs::path(dir) / name, script);
        Json::Value entry(Json::objectValue);
        entry["skips"] = need;
        entry["script"] = name;
        entry["actions"] = static_cast<int>(path.size());
        shortcuts.append(entry);
        found << "   " << name << ": " << path.size() << " actions, never " << need << "\n";
    }
    report["shortcuts"] = shortcuts;
    report["endingNeedsUnchecked"] = unchecked;
    out << "7. Shortcuts to the ending: "
        << (shortcuts.empty() ? "none (every way passes what the story needs)"
                              : std::to_string(shortcuts.size()))
        << "\n"
        << found.str();
    if (!unchecked.empty())
        out << "   not checked (made by a step the explorer takes first): " << unchecked << "\n";
    // Unchecked needs are printed and put in the report but do not make the answer false.
    return shortcuts.empty();
}

// Rendering is optional: the dot file is written first, and a missing or failing `dot` command
// only changes the printed line, never the verdict. The single quotes keep a directory name with
// spaces together in the shell command.
void ExplorationReport::writeChart(const std::string& dir, std::ostream& out) const {
    const fs::path dot = fs::path(dir) / "chart.dot";
    writeFile(dot, chartDot());
    const std::string render = "dot -Tsvg '" + dot.string() + "' -o '" +
                               (fs::path(dir) / "chart.svg").string() + "' 2>/dev/null";
    const bool rendered = std::system(render.c_str()) == 0;
    out << "Chart: chart.dot" << (rendered ? ", chart.svg" : " (install graphviz for chart.svg)")
        << "\n";
}

void ExplorationReport::writeHints(const std::string& dir) const {
    writeFile(fs::path(dir) / host::HintTable::kFileName, hintsJson() + "\n");
}

// Builds the table that gives, for each world, the next step towards the ending. Keys are hashes
// of the world, so the graph states that share a world compete for a single entry.
std::string ExplorationReport::hintsJson() const {
    const ExplorationGraph& graph = exploration_.graph();
    const std::vector<int> next = graph.nextEdgesToEnding();
    const std::vector<int> distance = graph.distancesToEnding();
    // A world split into parts (by a way that does not lead back) has a state for each part:
    // its hint is the step of the part nearest the ending, the first step by its action on a tie.
    struct Best {
        // -1 means that no step has been chosen yet; the map creates such an entry on first
        // access, and the first candidate then always replaces it.
        int distance = -1;
        HintStep step;
    };
    std::map<std::string, Best> best;
    for (std::size_t s = 0; s < graph.stateCount(); ++s) {
        const ExplorationGraph::State& state = graph.state(static_cast<int>(s));
        // A state without a next edge has no step to offer, and a state without a world has
        // nothing to be looked up by.
        if (next[s] < 0 || state.world.empty())
            continue;
        const ExplorationGraph::Edge& edge = graph.edges()[next[s]];
        const HintStep step = HintStep::of(edge.core, edge.window);
        Best& known = best[host::HintTable::worldHash(state.world)];
        // With parts of one world at distances 9 and 4, the step of the part at 4 is kept. On
        // equal distances the action decides and then the room, so the table does not depend on
        // the order of the states.
        if (known.distance < 0 || distance[s] < known.distance ||
            (distance[s] == known.distance &&
             std::tie(step.action, step.room) < std::tie(known.step.action, known.step.room)))
            known = {distance[s], step};
    }
    std::map<std::string, HintStep> steps;
    for (const auto& [key, chosen] : best)
        steps[key] = chosen.step;
    // An empty indentation makes jsoncpp write the whole table on one line.
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    return Json::writeString(compact, host::HintTable::tableJson(steps));
}

// Writes the key of every graph state to states.txt, one per line in graph order, and adds the
// plain numbers to the report.
void ExplorationReport::writeFigures(const std::string& dir, Json::Value& report) const {
    const ExplorationGraph& graph = exploration_.graph();
    const TileProof& tiles = exploration_.tileProof();
    std::ofstream statesOut(fs::path(dir) / "states.txt");
    for (std::size_t s = 0; s < graph.stateCount(); ++s)
        statesOut << graph.state(static_cast<int>(s)).key << "\n";
    // The casts pick one of the integer types Json::Value can be built from; std::size_t may be a
    // different type of the same width, which makes the call ambiguous on some platforms.
    report["states"] = static_cast<Json::UInt64>(graph.stateCount());
    report["transitions"] = static_cast<Json::UInt64>(graph.edgeCount());
    report["actionsTried"] = static_cast<Json::UInt64>(exploration_.actionsTried());
    report["resumesChecked"] = static_cast<Json::UInt64>(exploration_.resumesChecked());
    report["resumesLaunched"] = static_cast<Json::UInt64>(exploration_.resumesLaunched());
    report["secondPathsChecked"] = static_cast<Json::UInt64>(exploration_.secondPathsChecked());
    report["seconds"] = exploration_.seconds();
    // This is the number of worker processes, not the number of worlds explored.
    report["jobs"] = exploration_.processes();
    report["windowStates"] = static_cast<Json::UInt64>(exploration_.windowStates());
    report["eagerWorlds"] = static_cast<Json::UInt64>(exploration_.eagerJobs());
    report["oneWayMoves"] = static_cast<Json::UInt64>(exploration_.oneWayMoves());
    report["tileArrangements"] = static_cast<Json::UInt64>(tiles.arrangements);
    report["tileStartDistance"] = tiles.startDistance;
    report["tilesReversible"] = tiles.reversible;
}

// Runs the sections in the order they are numbered and returns 0 only when all of them are content
// and the report could be written; a problem in the story and a failed write both give 1. The
// clearing has to come first, or it would delete the scripts the sections write.
int ExplorationReport::write(const std::string& dir, std::ostream& out, std::ostream& err) const {
    clearEarlierScripts(dir);
    Json::Value report(Json::objectValue);
    bool clean = writeSummary(out);
    // 1. to 5.: the ending and the walkthrough, dead ends, dead content, mismatches and faults.
    const bool reachable = writeEnding(dir, report, out);
    clean = reachable && clean;
    // The call stands on the left of && on purpose: with `clean` first, an earlier problem would
    // skip the call, and its section would be missing from the output and the report.
    clean = writeDeadEnds(dir, report, out) && clean;
    clean = writeDeadContent(report, out) && clean;
    clean = writeFindings(dir, report, out) && clean;
    writeChart(dir, out);
    out << "6. Walkthrough: " << (reachable ? "walkthrough.txt" : "none") << "\n";
    clean = writeEndingNeeds(dir, report, out) && clean;
    writeHints(dir);
    writeFigures(dir, report);
    // Set after the last section that can change it and before the report is turned into text, so
    // the file and the printed verdict agree.
    report["clean"] = clean;
    Json::StreamWriterBuilder styled;
    styled["indentation"] = "  ";
    // The one write whose failure decides the exit code, since without report.json the run has
    // left no complete result.
    if (!writeFile(fs::path(dir) / "report.json", Json::writeString(styled, report) + "\n")) {
        err << "explore: cannot write the report into " << dir << "\n";
        return 1;
    }
    out << (clean ? "Verdict: the story holds on every path\n"
                  : "Verdict: problems found (see above)\n");
    return clean ? 0 : 1;
}

}  // namespace host::explorer
