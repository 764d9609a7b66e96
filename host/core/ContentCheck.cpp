/*
 * Judges a content folder at two depths. One function runs the whole content checker, prints its
 * findings and turns them into a process exit code; the other only probes for a few folders and
 * answers with a sentence, empty when nothing it looks at is missing. They share no state.
 */
#include "host/core/ContentCheck.h"

#include <filesystem>
#include <system_error>

#include "ContentChecker.h"

namespace host {

namespace {
constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kUsage = 2;
}  // namespace

int runContentCheck(const std::string& resourcesDir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The error code overload keeps a failing lookup from throwing: it simply reads as not a
    // directory.
    if (!std::filesystem::is_directory(resourcesDir, ec)) {
        err << "embervale: the resources directory '" << resourcesDir << "' does not exist\n";
        return kUsage;
    }
    // The game reads the pictures as files: a tree that only lists them is not playable.
    content_checker::ContentChecker checker(resourcesDir,
                                            content_checker::ContentChecker::Pictures::MustBeBuilt);
    const std::vector<content_checker::Problem> problems = checker.check();
    for (const content_checker::Problem& problem : problems)
        out << problem.toString() << '\n';
    if (problems.empty()) {
        out << "content of " << resourcesDir << ": no problems\n";
        return kClean;
    }
    err << "embervale: " << problems.size() << " content problem(s) in " << resourcesDir << '\n';
    return kProblems;
}

std::string unplayableContent(const std::string& resourcesDir) {
    namespace fs = std::filesystem;
    const fs::path root(resourcesDir);
    const std::string advice =
        ": give --resources the assembled content (the build writes it to "
        "build/<preset>/Resources)";
    std::error_code ec;
    // The tests go from the outside in, so the sentence names the first thing missing: a folder
    // with config/ but no normal/ gets past the first two and is told its pictures are not built.
    if (!fs::is_directory(root, ec))
        return "there is no game content at " + resourcesDir + advice;
    if (!fs::is_directory(root / "config", ec))
        return "the resources folder " + resourcesDir + " holds no game content (no config/)" +
               advice;
    if (!fs::is_directory(root / "normal", ec))
        return "the pictures of " + resourcesDir +
               " are not built (no normal/; the source tree only lists them)" + advice;
    return {};
}

}  // namespace host
