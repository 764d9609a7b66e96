/*
 * Takes one edited source file into the content folder through a throwaway staging folder. The
 * source path is mapped to its content path, the file is copied or drawn into staging, and the
 * rest of the content is linked in around it so the checker sees a complete tree. Problems the
 * content folder did not already have block the edit; otherwise the new files are installed one by
 * one. The known problems are kept between calls and replaced after a success, which relies on
 * nothing else writing to the content folder.
 */
#include "host/core/ContentUpdate.h"

#include <filesystem>
#include <system_error>

#include "ContentChecker.h"
#include "asset_generator.h"
#include "host/core/DataDirectory.h"
#include "language_layers.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigFolder = "config";
constexpr const char* kArtFolder = "art";
// Symbols the pictures use; no picture of their own.
constexpr const char* kSharedArtFolder = "shared";

// The staged copy goes with the update, whatever way it ends.
class StagingFolder {
  public:
    // When no folder can be made the path stays empty and the reason is in the caller's error
    // text, which must be tested before the path is used.
    explicit StagingFolder(std::string& error)
        : path_(DataDirectory::makeTemporary("embervale-reload", error)) {}
    ~StagingFolder() {
        std::error_code ignored;
        // The staged tree is mostly links into the real content; remove_all deletes the links
        // themselves and does not follow them.
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Written beside its place and renamed in, so the game never reads half a file.
std::string installFile(const fs::path& from, const fs::path& to) {
    // The part file sits in the target's own folder, so normally on the same file system, where a
    // rename replaces the old file in one step.
    fs::path partial = to;
    partial += ".reload-part";
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (!ec)
        fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(partial, to, ec);
    if (!ec)
        return {};
    // A second error code, so the clean-up does not overwrite the reason reported below.
    std::error_code ignored;
    fs::remove(partial, ignored);
    return to.string() + ": cannot write: " + ec.message();
}

std::string mirrorFolder(const fs::path& root, const fs::path& mirror) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
        const fs::path there = mirror / entry.path().filename();
        std::error_code typeError;
        // symlink_status looks at the entry itself, so only a real folder is descended into.
        // Following a link here would place new links inside the real content.
        if (fs::is_directory(fs::symlink_status(there, typeError))) {
            if (std::string error = mirrorFolder(entry.path(), there); !error.empty())
                return error;
            continue;
        }
        if (fs::exists(fs::symlink_status(there, typeError)))
            continue;  // a staged file in place of the content's own
        std::error_code linkError;
        // A relative target would be resolved from the link's own folder, not the working
        // directory, so the path is made absolute.
        fs::create_symlink(fs::absolute(entry.path()), there, linkError);
        if (linkError)
            return there.string() + ": cannot link: " + linkError.message();
    }
    if (ec)
        return root.string() + ": cannot list: " + ec.message();
    return {};
}

}  // namespace

std::string mirrorContent(const std::string& root, const std::string& mirror) {
    std::error_code ec;
    fs::create_directories(mirror, ec);
    if (ec)
        return mirror + ": cannot create: " + ec.message();
    return mirrorFolder(root, mirror);
}

ContentUpdate::ContentUpdate(std::string sourceDir, std::string contentDir)
    : sourceDir_(std::move(sourceDir)), contentDir_(std::move(contentDir)) {}

std::optional<std::string> ContentUpdate::contentFileOf(const std::string& source) {
    const fs::path path(source);
    std::vector<std::string> parts;
    for (const fs::path& part : path)
        parts.push_back(part.string());
    // Exactly two parts: config/x.txt passes, config/sub/x.txt does not.
    if (parts.size() == 2 && parts[0] == kConfigFolder && path.extension() == ".txt")
        return source;
    // A picture needs a folder below art/: art/normal/bed.svg has three parts, art/bed.svg only
    // two.
    if (parts.size() < 3 || parts[0] != kArtFolder || path.extension() != ".svg")
        return std::nullopt;
    for (const std::string& part : parts)
        if (part == kSharedArtFolder)
            return std::nullopt;
    // The + 1 also drops the slash: art/normal/bed.svg loses four characters, then normal/bed.svg
    // becomes normal/bed.png.
    return fs::path(source.substr(std::string(kArtFolder).size() + 1))
        .replace_extension(".png")
        .generic_string();
}

std::string ContentUpdate::stageSource(const std::string& source, const std::string& target,
                                       const std::string& staged,
                                       std::vector<std::string>& written) const {
    const fs::path from = fs::path(sourceDir_) / source;
    const fs::path to = fs::path(staged) / target;
    std::error_code ec;
    if (fs::path(source).extension() == ".txt") {
        fs::create_directories(to.parent_path(), ec);
        if (!ec)
            fs::copy_file(from, to, ec);
        if (ec)
            return source + ": cannot read: " + ec.message();
        written.push_back(target);
        return {};
    }
    assetgen::AssetGenerator generator;
    const assetgen::GenerationReport report =
        generator.drawPicture((fs::path(sourceDir_) / "manifest.json").string(), target, staged);
    if (!report.ok())
        return report.error;
    written.push_back(target);
    const std::string chinese = assetgen::LanguageLayers::chineseFile(target);
    // This second picture is optional, so it is listed for installing only if the drawing left
    // one.
    if (fs::is_regular_file(fs::path(staged) / chinese, ec))
        written.push_back(chinese);
    return {};
}

std::vector<std::string> ContentUpdate::problemsOf(const std::string& root) const {
    content_checker::ContentChecker checker(root,
                                            content_checker::ContentChecker::Pictures::MustBeBuilt);
    std::vector<std::string> lines;
    for (const content_checker::Problem& problem : checker.check())
        lines.push_back(problem.toString());
    return lines;
}

const std::set<std::string>& ContentUpdate::knownProblems() {
    if (!known_) {
        const std::vector<std::string> lines = problemsOf(contentDir_);
        known_.emplace(lines.begin(), lines.end());
    }
    return *known_;
}

ContentUpdate::Outcome ContentUpdate::apply(const std::string& source) {
    Outcome outcome;
    const std::optional<std::string> target = contentFileOf(source);
    std::error_code ec;
    if (!target || !fs::is_regular_file(fs::path(sourceDir_) / source, ec)) {
        outcome.ignored = true;
        return outcome;
    }
    std::string error;
    const StagingFolder staging(error);
    std::vector<std::string> written;
    // Staging comes before mirroring: the mirror leaves files already present alone, so the edit
    // stands in for the content's own version.
    if (error.empty())
        error = stageSource(source, *target, staging.path(), written);
    if (error.empty())
        error = mirrorContent(contentDir_, staging.path());
    if (!error.empty()) {
        outcome.problems.push_back(error);
        return outcome;
    }
    const std::set<std::string>& known = knownProblems();
    std::vector<std::string> found = problemsOf(staging.path());
    // Problems are compared as whole lines, so an old problem whose wording changes counts as new
    // and blocks the edit.
    for (const std::string& problem : found)
        if (!known.count(problem))
            outcome.problems.push_back(problem);
    if (!outcome.problems.empty())
        return outcome;
    for (const std::string& file : written) {
        error = installFile(fs::path(staging.path()) / file, fs::path(contentDir_) / file);
        if (!error.empty()) {
            // What was installed before the failure stays: the next check starts afresh.
            known_.reset();
            outcome.problems.push_back(error);
            return outcome;
        }
        outcome.installed.push_back(file);
    }
    // The staged tree's findings now become the known ones; a problem this edit cured would block
    // a later edit that brought it back.
    known_.emplace(found.begin(), found.end());
    return outcome;
}

}  // namespace host
