#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

// Takes an author's edit from the content sources (the watched folder: config/, art/ and the
// manifest beside them) into the game's assembled content folder, the way the build would, but
// only once the content with the edit in it passes the content check.
//
// A text file of config/ is taken as it is; an SVG of art/ is drawn into its picture by the
// build's own asset step. The result is first put into a staged copy of the content folder (the
// new files, and links to all the others), which the content check reads; the content folder
// itself changes only when that copy has no problem the content folder does not already have.
class ContentUpdate {
  public:
    struct Outcome {
        // The edit is no content that reloads (an editor's backup file, a sound, ...).
        bool ignored = false;
        // The content folder's files it wrote, relative to it ("config/x.txt", "normal/y.png").
        std::vector<std::string> installed;
        // What keeps the edit out, one line each ("config/x.txt: hotspot 3: ..."); empty when
        // it went in (or was ignored).
        std::vector<std::string> problems;

        bool accepted() const { return !ignored && problems.empty(); }
    };

    ContentUpdate(std::string sourceDir, std::string contentDir);

    // The content file an edited source file becomes ("art/normal/bed.svg" is
    // "normal/bed.png"); none for files that do not reload.
    static std::optional<std::string> contentFileOf(const std::string& source);

    // Checks and takes in the edited source file `source` (relative to the source folder).
    Outcome apply(const std::string& source);

  private:
    // The staged files for `source` under `staged`; an error text, empty on success.
    std::string stageSource(const std::string& source, const std::string& target,
                            const std::string& staged, std::vector<std::string>& written) const;
    std::vector<std::string> problemsOf(const std::string& root) const;
    const std::set<std::string>& knownProblems();

    std::string sourceDir_;
    std::string contentDir_;
    // The content folder's own problems, read once and kept while nothing else writes to it.
    std::optional<std::set<std::string>> known_;
};

// Builds in `mirror` (empty or missing) a tree that reads as `root`: the files already placed in
// `mirror` stand for root's files of the same name, every other entry is a link to root's. Only
// the folders on the way to a placed file are real folders. An error text, empty on success.
std::string mirrorContent(const std::string& root, const std::string& mirror);

}  // namespace host
