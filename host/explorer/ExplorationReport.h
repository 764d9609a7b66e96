#pragma once

#include <json/json.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/explorer/Coordinator.h"

namespace host::explorer {

// Turns a finished exploration into the report: text on stdout, report.json, the scripts that
// reproduce each finding (dead-end-N.txt, mismatch-N.txt with mismatch-N-resume.txt,
// fault-N.txt), walkthrough.txt and the puzzle chart (chart.dot, chart.svg).
class ExplorationReport {
  public:
    // A piece of dead content or a finding someone else owns, with the reason it may stay.
    struct Allowed {
        std::string kind;  // window, state, prop, item, text, mismatch
        std::string id;
        std::string reason;
    };
    struct DeadContent {
        std::string kind;
        std::string id;
        std::string words;
        std::string allowedBecause;  // empty: not allowed
    };

    ExplorationReport(const Coordinator& exploration, std::vector<Allowed> allowed);

    // Writes everything into `dir`; the exit code of the run (0 clean, 1 otherwise).
    int write(const std::string& dir, std::ostream& out, std::ostream& err) const;

    std::vector<DeadContent> deadContent() const;
    // The script lines that play a path from the launch, each action followed by `settle`.
    static std::string scriptOf(const std::vector<std::string>& path);
    // A milestone of the chart in words: the step that made it (`reaching`, null when none is
    // known) in the player's words with its room, and what it made ("got a small key", the
    // words a hotspot said as it came into its state).
    std::string milestoneWords(const std::string& milestone,
                               const ExplorationGraph::Edge* reaching) const;
    std::string chartDot() const;
    // The hint table (hints.json) of the exploration: for every world with a way to the ending,
    // the first step of a shortest one.
    std::string hintsJson() const;

    // The allow-list's kind for what the ending needs: "ending-needs MILESTONE # reason" says
    // every way to the ending must pass the milestone ("item:Props_Key", "masks:2"); a way that
    // does not is a shortcut, reported with the actions that take it.
    static constexpr const char* kEndingNeeds = "ending-needs";
    static std::string milestoneOfNeed(const std::string& need);

    // Reads the allow-list: "KIND ID # reason" a line; lines without a reason are errors.
    static std::vector<Allowed> readAllowList(const std::string& path, std::string& error);

  private:
    const std::string* allowedReason(const std::string& kind, const std::string& id) const;

    // The sections of the report, in the order it prints them; each section that can find a
    // problem says whether it found none.
    static void clearEarlierScripts(const std::string& dir);
    bool writeSummary(std::ostream& out) const;
    bool writeEnding(const std::string& dir, Json::Value& report, std::ostream& out) const;
    bool writeDeadEnds(const std::string& dir, Json::Value& report, std::ostream& out) const;
    bool writeDeadContent(Json::Value& report, std::ostream& out) const;
    bool writeFindings(const std::string& dir, Json::Value& report, std::ostream& out) const;
    bool writeEndingNeeds(const std::string& dir, Json::Value& report, std::ostream& out) const;
    void writeChart(const std::string& dir, std::ostream& out) const;
    void writeHints(const std::string& dir) const;
    void writeFigures(const std::string& dir, Json::Value& report) const;

    const Coordinator& exploration_;
    std::vector<Allowed> allowed_;
};

}  // namespace host::explorer
