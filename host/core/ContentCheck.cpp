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
    if (!std::filesystem::is_directory(resourcesDir, ec)) {
        err << "embervale: the resources directory '" << resourcesDir << "' does not exist\n";
        return kUsage;
    }
    content_checker::ContentChecker checker(resourcesDir);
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

}  // namespace host
