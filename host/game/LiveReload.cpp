/*
 * Takes edits of the watched content sources into the running game. Once a frame, onFrame asks
 * hasWaitingEdits to collect the watcher's changes into waiting_, then passes the whole list to
 * takeIn, which applies each source and reloads the game once for all that were accepted.
 * reloadGame works through the save: the game is dumped, the new window files are merged with the
 * hotspot states in the save's copies, and the game resumes from the result. Refused edits stay in
 * refused_ by source until the same source is accepted, and the notice is redrawn from that map.
 * Two script commands let a test make an edit and check the notice.
 */
#include "host/game/LiveReload.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <json/json.h>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "JsonReading.h"
#include "LanguageTexts.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "host/core/Host.h"
#include "host/script/ScriptCommandRegistry.h"
#include "host/script/ScriptContext.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Installed files are named relative to the content folder. This prefix tells the tables and
// windows from the rest, which reloadGame takes for pictures.
constexpr const char* kConfigPrefix = "config/";
// The spaces belong to the separator, so a bare "=>" inside OLD does not split the edit. The first
// match splits, so NEW may contain the separator but OLD may not.
constexpr const char* kEditSeparator = " => ";
// What the notice lists for the folder itself when it cannot be watched.
constexpr const char* kWatchKey = "--watch";

// "config/room.txt" is looked up as "room.txt" in the factory's list. Other files under config/,
// such as text tables, are not in that list and have no hotspot states to carry.
bool isWindowFile(const std::string& installed) {
    if (installed.rfind(kConfigPrefix, 0) != 0)
        return false;
    const std::vector<std::string>& names = GameLayerFactory::getConfigFileNames();
    return std::find(names.begin(), names.end(),
                     installed.substr(std::string(kConfigPrefix).size())) != names.end();
}

// Works on the path's text alone: "a/./b/../c" ends in "a/c", and symbolic links stay unresolved.
// When the absolute path cannot be made, the folder is normalised as given.
std::string absolute(const std::string& dir) {
    std::error_code ec;
    const fs::path path = fs::absolute(dir, ec);
    return (ec ? fs::path(dir) : path).lexically_normal().string();
}

// The saved copy of each installed window file takes the new file's content with the states
// its hotspots stand in.
void carryHotspotStates(const std::vector<std::string>& installed) {
    GameRecover* recover = GameRecover::getRecover();
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (const std::string& file : installed) {
        if (!isWindowFile(file))
            continue;
        const std::string name = file.substr(std::string(kConfigPrefix).size());
        if (!recover->hasGameWindFile(name))
            continue;  // never loaded: the game reads the new file itself
        bool savedOk = false;
        bool contentOk = false;
        const std::string saved = recover->getGameWindFileData(name, savedOk);
        const std::string content = factory->readFile(file, contentOk);
        std::string error;
        // Stays empty when either text could not be read, and then `error` is empty too, so the
        // log below falls back to its general reason. A failure here costs only this one window
        // its new content; the loop goes on with the others.
        const std::string merged =
            savedOk && contentOk ? withHotspotStates(saved, content, error) : std::string();
        if (merged.empty() || !recover->saveGameWindData(name, merged))
            engine::log(
                "Live reload Waring : the game goes on with the old %s, the edit shows in the next "
                "game: %s",
                file.c_str(),
                error.empty() ? "the save's copy could not be read or written" : error.c_str());
    }
}

// The line being read and those waiting, oldest first.
std::vector<std::string> linesOnTheBar(const CommunicateLayer& bar) {
    std::vector<std::string> lines;
    if (bar.isShowing() && !bar.getText().empty())
        lines.push_back(bar.getText());
    // Empty texts are dropped, so putting the lines back does not make the player tap through
    // blank ones.
    for (const std::string& waiting : CommunicateLayer::pendingTexts())
        if (!waiting.empty())
            lines.push_back(waiting);
    return lines;
}

// Returns the error text, empty on success. With FILE "a.txt" and the rest "old words => new
// words", the arguments become "a.txt", "old words" and "new words". A separator at position 0
// means an empty OLD, which is refused because there would be nothing to search for.
std::string parseEdit(const ScriptTokens& tokens, ScriptArgs& args) {
    const std::string edit = tokens.textFrom(1);
    const std::size_t separator = edit.find(kEditSeparator);
    if (tokens.words.size() < 2 || separator == std::string::npos || separator == 0)
        return "expects FILE OLD => NEW";
    args.add(tokens.words[0]);
    args.add(edit.substr(0, separator));
    args.add(edit.substr(separator + std::string(kEditSeparator).size()));
    return {};
}

// The shared answer of both commands on a host without a LiveReload, so a script fails with a
// reason instead of meeting an unknown command.
StepResult notWatching() {
    return StepResult::fail("a game watching its content (--watch DIR)", "none");
}

}  // namespace

std::string withHotspotStates(const std::string& savedCopy, const std::string& windowFile,
                              std::string& error) {
    Json::Value saved;
    Json::Value window;
    if (!JsonReading::parse(savedCopy, saved) || !saved.isObject()) {
        error = "the save's copy is no window";
        return {};
    }
    // The new file is checked more strictly than the saved copy: without an npc_vec array there
    // are no hotspots to write states into. A saved copy without one just yields no states.
    if (!JsonReading::parse(windowFile, window) || !window.isObject() ||
        !window["npc_vec"].isArray()) {
        error = "the window file is no window";
        return {};
    }
    std::map<int, int> states;
    // Each element is checked to be an object first, because looking up a member by name in
    // another kind of JSON value is an error in JsonCpp. If a tag occurs twice in the save, the
    // later state wins.
    for (const Json::Value& hotspot : saved["npc_vec"])
        if (hotspot.isObject() && hotspot["tag"].isInt() && hotspot["currentStateIndex"].isInt())
            states[hotspot["tag"].asInt()] = hotspot["currentStateIndex"].asInt();
    for (Json::Value& hotspot : window["npc_vec"]) {
        if (!hotspot.isObject() || !hotspot["tag"].isInt())
            continue;
        const auto kept = states.find(hotspot["tag"].asInt());
        if (kept == states.end())
            continue;
        const int count = static_cast<int>(hotspot["NPC_State"].size());
        // The saved index must fall within 0..count-1. With two states in the new file, a saved 1
        // stays 1, while a saved 2 or a negative index becomes 0. A hotspot without states also
        // gets 0.
        hotspot["currentStateIndex"] = kept->second >= 0 && kept->second < count ? kept->second : 0;
    }
    // The result is the new file throughout; currentStateIndex is what the save contributes.
    return JsonReading::writeStyled(window);
}

// The folder is made absolute at once, so a later change of the working directory cannot move it.
LiveReload::LiveReload(std::string sourceDir, std::function<bool()> isLoading)
    : sourceDir_(absolute(sourceDir)), isLoading_(std::move(isLoading)) {}

// The hooks keep the bare `reload` pointer, so the object must live as long as the host may call
// them. The commands are registered even when it is null.
void LiveReload::install(Host& host, LiveReload* reload) {
    registerCommands(host.scriptCommands(), reload);
    if (!reload)
        return;
    host.addFrameHook([reload] { reload->onFrame(); });
    host.addBusyCheck([reload] { return reload->hasWaitingEdits(); });
}

// Tries to start only once. Later calls, one or more each frame, answer from watcher_, so a failed
// start is logged a single time and stays final.
bool LiveReload::ensureStarted() {
    if (started_)
        return watcher_ != nullptr;
    // Set before the attempt, so that a failure counts as started too.
    started_ = true;
    contentDir_ = absolute(engine::FileUtils::getInstance()->getResourceRoot());
    std::error_code ec;
    std::string error;
    // Compares the folders themselves, not their spelling, so a link to the content folder is
    // caught as well. If the comparison fails, it counts as different and the watcher gets its
    // try.
    if (fs::equivalent(sourceDir_, contentDir_, ec))
        error = "the watched folder " + sourceDir_ +
                " is the content folder the game reads: watch the content's sources (the "
                "repository's Resources/) instead";
    else
        watcher_ = ContentWatcher::start(sourceDir_, error);
    if (!watcher_) {
        engine::log("Live reload Error : nothing is reloaded: %s", error.c_str());
        // No source carries this key, so takeIn cannot erase it and the notice keeps showing the
        // reason.
        refused_[kWatchKey] = {error};
        showRefused();
        return false;
    }
    update_ = std::make_unique<ContentUpdate>(sourceDir_, contentDir_);
    engine::log("Live reload : watching %s for edits of %s", sourceDir_.c_str(),
                contentDir_.c_str());
    return true;
}

// More than a question: it empties the watcher's list into waiting_. The busy check and onFrame
// both call it, in whatever order, and no edit is lost because waiting_ keeps it until onFrame
// takes it.
bool LiveReload::hasWaitingEdits() {
    if (!ensureStarted())
        return false;
    for (const std::string& source : watcher_->takeChanges()) {
        if (!ContentUpdate::contentFileOf(source)) {
            // A symbol of many pictures: which of them use it only the build's full run knows.
            if (fs::path(source).extension() == ".svg")
                engine::log(
                    "Live reload : not reloaded %s: a shared symbol, drawn again into "
                    "the pictures that use it by the build",
                    source.c_str());
            // These sources have no content file of their own. They are not entered in refused_,
            // so the notice does not show them.
            continue;
        }
        // A file saved several times while the game loads is taken in once, at the place of its
        // first change.
        if (std::find(waiting_.begin(), waiting_.end(), source) == waiting_.end())
            waiting_.push_back(source);
    }
    return !waiting_.empty();
}

void LiveReload::onFrame() {
    notice_.follow();
    // Between the launch and the first scene, and while a loading screen shows, nothing stands
    // that a save could keep.
    const bool loading =
        !engine::Director::getInstance()->getRunningScene() || (isLoading_ && isLoading_());
    // hasWaitingEdits comes first in the condition, so changes are also collected while loading
    // and wait in waiting_ for the first frame that can take them.
    if (!hasWaitingEdits() || loading)
        return;
    std::vector<std::string> sources;
    // Emptied before the work starts, so each edit is tried once. A refused one comes back only
    // when its file changes again.
    sources.swap(waiting_);
    takeIn(sources);
}

// Applies every source before touching the game, so ten edits cost one reload, and a refused one
// does not hold up the rest.
void LiveReload::takeIn(const std::vector<std::string>& sources) {
    std::vector<std::string> accepted;
    std::vector<std::string> installed;
    for (const std::string& source : sources) {
        const ContentUpdate::Outcome outcome = update_->apply(source);
        if (outcome.ignored)
            continue;
        if (!outcome.accepted()) {
            for (const std::string& problem : outcome.problems)
                engine::log("Live reload : not reloaded %s: %s", source.c_str(), problem.c_str());
            // Replaces the problems of an earlier try, so the notice shows only what is wrong with
            // the file now.
            refused_[source] = outcome.problems;
            continue;
        }
        refused_.erase(source);
        accepted.push_back(source);
        installed.insert(installed.end(), outcome.installed.begin(), outcome.installed.end());
    }
    // One source may install several files, so the reload gets the files while the log names the
    // sources. Nothing is logged as reloaded when the game could not take the content.
    if (!accepted.empty() && reloadGame(installed)) {
        for (const std::string& source : accepted)
            engine::log("Live reload : reloaded %s", source.c_str());
    }
    // Needed even when nothing was accepted or refused anew, since the map may have changed either
    // way.
    showRefused();
}

// With a game standing, the order matters: dump the state, merge it into the new windows, then
// recover from that save. On the main page there is no running state to dump, so the windows are
// just built again.
bool LiveReload::reloadGame(const std::vector<std::string>& installed) {
    // A picture drawn again is read again from its file: no texture or prefetched pixels of the
    // old drawing may stand in for it.
    const bool pictures = std::any_of(installed.begin(), installed.end(), [](const std::string& f) {
        return f.rfind(kConfigPrefix, 0) != 0;
    });
    if (pictures)
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
    LanguageTexts* texts = LanguageTexts::getTexts();
    texts->forgetTables();
    GameDirector* game = GameDirector::getDirector();
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    GameRecover* recover = GameRecover::getRecover();
    if (game->isInMainPage()) {
        // No game stands: the one to continue is the save, which takes the new windows too.
        if (recover->needRecover())
            carryHotspotStates(installed);
        factory->buildGameWindData();
        texts->languageChanged();
        return true;
    }
    // Comes before carryHotspotStates, which takes the states from the save's copies; they must be
    // those of this moment, not of an earlier save.
    if (!recover->dumpRecoverFile()) {
        engine::log(
            "Live reload Error : the game could not be saved, so it goes on with the "
            "content it had; the edit shows in the next game");
        return false;
    }
    carryHotspotStates(installed);
    // The catalogues of words first: the bag's items take theirs when the bag is laid out again.
    texts->languageChanged();
    CommunicateLayer* bar = game->getCommunicateLayer();
    // Copied out before recover, which puts other words on the bar.
    const std::vector<std::string> lines = bar ? linesOnTheBar(*bar) : std::vector<std::string>{};
    if (!recover->recover(true))
        return false;
    // Resuming greets the player with the room's words again; an author editing goes on with
    // the lines the bar had instead.
    if (bar) {
        // Clears the greeting, then the kept lines go back oldest first, so the player reads on in
        // the same order.
        bar->reset();
        for (const std::string& line : lines)
            bar->setText(line, false, true);
    }
    return true;
}

// Builds the whole list again from refused_, sorted by source because it is a map. The problem
// "bad tag" of "config/a.txt" becomes "config/a.txt: bad tag", while one that already begins with
// the file name is shown as it is. With nothing refused, the notice gets an empty list.
void LiveReload::showRefused() {
    std::vector<std::string> lines;
    for (const auto& [source, problems] : refused_)
        for (const std::string& problem : problems)
            lines.push_back(source == kWatchKey || problem.rfind(source, 0) == 0
                                ? problem
                                : source + ": " + problem);
    notice_.show(lines);
}

std::string LiveReload::editSource(const std::string& file, const std::string& from,
                                   const std::string& to) const {
    const fs::path relative(file);
    // Looks at whole path parts, so "../a.txt" is refused but a name such as "a..b.txt" is not.
    if (file.empty() || relative.is_absolute() ||
        std::any_of(relative.begin(), relative.end(),
                    [](const fs::path& part) { return part == ".."; }))
        return "'" + file + "' is no file inside the watched folder";
    std::error_code ec;
    // The check above sees only the text of the path. Resolving both paths also catches a link
    // inside the folder that leads out of it.
    const fs::path root = fs::canonical(sourceDir_, ec);
    const fs::path path = fs::canonical(fs::path(sourceDir_) / relative, ec);
    const auto [rootEnd, pathAt] =
        std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // The file is inside when every part of the root was matched. Parts are compared whole, so
    // "/src/content2/a.txt" is not inside "/src/content".
    if (ec || rootEnd != root.end() || !fs::is_regular_file(path, ec))
        return "'" + file + "' is no file inside the watched folder";
    std::string text;
    {
        // Binary in both directions, so line endings survive the edit. The inner block closes the
        // file before it is opened again for writing.
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof())
            return "cannot read " + file;
    }
    // An empty `from` would be found at position 0 and insert `to` at the start; the script
    // command rules that out in parseEdit.
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        return "'" + from + "' is not in " + file;
    text.replace(at, from.size(), to);
    // Only the source is written here. The reload follows later, when the watcher reports the
    // change like any other edit.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the test, so that a failure to write out buffered text is still reported.
    return out.flush() ? std::string() : "cannot write " + file;
}

// Both commands are tried even if the first name is taken, and the result is true only if both
// were added.
bool LiveReload::registerCommands(ScriptCommandRegistry& commands, LiveReload* reload) {
    const bool edit = commands.add(ScriptCommand{
        "edit-content", "edit-content FILE OLD => NEW", parseEdit,
        [reload](ScriptContext&, const ScriptArgs& args) {
            if (!reload)
                return notWatching();
            const std::string error = reload->editSource(args.text(0), args.text(1), args.text(2));
            return error.empty() ? StepResult::ok() : StepResult::fail("an edit", error);
        }});
    const bool expect = commands.add(
        "expect-reload-error", "expect-reload-error TEXT|none", {ArgKind::Text},
        [reload](ScriptContext&, const ScriptArgs& args) {
            if (!reload)
                return notWatching();
            const std::string& shown = reload->notice().text();
            // "none" is a reserved word that asks for an empty notice. Other text needs only to
            // occur somewhere in what is shown.
            const bool none = args.text(0) == "none";
            if (none ? shown.empty() : shown.find(args.text(0)) != std::string::npos)
                return StepResult::ok();
            return StepResult::fail(none ? std::string("no reload error")
                                         : "a reload error with '" + args.text(0) + "'",
                                    shown.empty() ? std::string("none") : "'" + shown + "'");
        });
    return edit && expect;
}

}  // namespace host
