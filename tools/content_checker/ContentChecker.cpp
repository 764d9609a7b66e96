/*
 * Runs a content tree through a series of checks and returns the problems found, going on after a
 * failure so that one run reports as much as it can. check() loads the asset catalogue and then
 * the windows the contract lists; the later checks build on those two and add to problems_.
 * Picture names pass through requirePicture, which also records them for the built-picture check
 * at the end. Boards and placements are measured in window points with y up, while manifest rows
 * count down from the top and are flipped before use.
 */
#include "ContentChecker.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FormatCheck.h"
#include "JsonReading.h"
#include "LanguageCheck.h"
#include "LayoutCheck.h"
#include "MessageBarLayout.h"
#include "StoryCheck.h"
#include "engine/label.h"
#include "engine/texture.h"

namespace content_checker {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigFolder = "config/";
constexpr const char* kPropsFile = "config/props.txt";
constexpr const char* kStringsFile = "config/strings.txt";
constexpr const char* kHintsFile = "hints.json";
constexpr const char* kManifestFile = "manifest.json";
constexpr const char* kFirstRunFile = "infor/infor.txt";
constexpr const char* kShippedSaveFile = "temp/recover.txt";
// The gWindTag of a state that leads to no window.
constexpr int kNoTarget = -1;
// An exclusive bound: a target must be above it as well as belong to a window.
constexpr int kLowestWindowTag = 1000000;
// Below this share of drawn pixels a board hardly shows what the player is meant to tap.
constexpr double kLeastDrawnShare = 0.1;
// How far above the floor line a standing thing's foot may be: the width of the skirting.
constexpr float kFloorTolerance = 12.f;

const char* const kStateSoundKeys[] = {"npcActiveMusicFile", "npcSleepMusicFile", "musicFile",
                                       "npcClickedMusicFile"};
const char* const kWindowSoundKeys[] = {"bgMp3File", "effectFile"};
// These spellings are the lookup keys themselves, so changing one here alone would make the check
// look for a member under another name.
const char* const kPropsSoundKeys[] = {"doubleClikedMusic", "useItemClikedMusic", "gettedMusic"};

}  // namespace

ContentChecker::ContentChecker(std::string root, Pictures pictures)
    : root_(std::move(root)), pictures_(pictures) {}

void ContentChecker::report(std::string file, std::string key, std::string text) {
    problems_.push_back({std::move(file), std::move(key), std::move(text)});
}

std::vector<Problem> ContentChecker::check() {
    // Results and caches of an earlier run are dropped, so check() can be repeated after files
    // change without mixing old masks or names into the new answer.
    problems_.clear();
    windows_.clear();
    masks_.clear();
    namedPictures_.clear();
    std::string error;
    // A failed load does not stop the run. The catalogue is then empty, so the pictures and sounds
    // named by the content are reported as missing too.
    if (!assets_.load(root_, error))
        report("manifest.json", "pictures", error);
    loadWindows();
    checkUniqueTags();
    // The contract is matched by file name, so a wrong tag inside the file is reported as such and
    // does not hide the window from its contract.
    for (const Window& window : windows_) {
        for (const WindowContract& contract : ContentContract::windows()) {
            if (window.file == kConfigFolder + contract.fileName)
                checkContract(contract, window);
        }
        checkTargets(window);
        checkWindowAssets(window);
        checkBoards(window);
        checkSign(window);
        checkStanding(window);
        checkDrawnBoards(window);
        checkNames(window);
        checkStateTagsUnique(window);
    }
    StoryCheck(windows_, problems_).check();
    LayoutCheck(root_, assets_, windows_, problems_).check();
    checkFormats();
    checkFixedPlacements();
    checkCodePictures();
    checkCodeSounds();
    checkPictureFiles();
    checkProps();
    checkStrings();
    checkLanguages();
    checkMessageTexts();
    // Runs last because namedPictures_ is filled along the way, by checkWindowAssets,
    // checkFixedPlacements and checkCodePictures through requirePicture.
    if (pictures_ == Pictures::MustBeBuilt)
        checkBuiltPictures();
    return problems_;
}

void ContentChecker::checkBuiltPictures() {
    if (!assets_.fromManifest())
        return;  // an assembled tree's catalogue is its files already
    std::error_code ec;
    for (const std::string& name : namedPictures_) {
        if (!fs::is_regular_file(fs::path(root_) / "normal" / name, ec))
            report("normal/" + name, "file",
                   "not built: this is the source tree, whose pictures the build draws into the "
                   "assembled content (build/<preset>/Resources)");
    }
}

// Every text the message bar can show must fit it at the narrowest window: two lines at most,
// no smaller than the bar's smallest size.
void ContentChecker::checkMessageTexts() {
    const auto strip = assets_.pictureSize(ContentContract::kMessageBarPicture);
    if (!strip)
        return;  // reported as a missing picture
    const float height = strip->height;
    for (const Window& window : windows_)
        checkWindowMessages(window.file, "", window.root, height);
    Json::Value props;
    if (readJson(kPropsFile, props))
        checkTableMessages(kPropsFile, props, height);
    Json::Value strings;
    if (readJson(kStringsFile, strings))
        checkTableMessages(kStringsFile, strings, height);
    std::error_code ec;
    Json::Value hints;
    // Hints are optional, hence the test for the file before readJson, which would report it
    // missing. Each member name is a world and its value the text.
    if (fs::is_regular_file(fs::path(root_) / kHintsFile, ec) && readJson(kHintsFile, hints))
        for (const std::string& world : hints.getMemberNames())
            checkMessageText(kHintsFile, world, textOf(hints[world]), height);
    // The Chinese table has the members of the files it overrides, and its words go on the
    // same bar. (A missing table is reported by the language check.)
    Json::Value chinese;
    if (fs::is_regular_file(fs::path(root_) / LanguageCheck::kChineseFile, ec) &&
        readJson(LanguageCheck::kChineseFile, chinese)) {
        // One file holds the Chinese texts of the windows, so the window's tag goes in front of
        // the key to tell them apart.
        for (const Json::Value& window : field(chinese, "windows"))
            checkWindowMessages(LanguageCheck::kChineseFile,
                                "window " + std::to_string(intOf(field(window, "tag"))) + " ",
                                window, height);
        checkTableMessages(LanguageCheck::kChineseFile, chinese, height);
    }
}

void ContentChecker::checkWindowMessages(const std::string& file, const std::string& keyPrefix,
                                         const Json::Value& window, float stripHeight) {
    // Two kinds of text per state reach the bar: the single notNeedThisMsg and the msg of every
    // messagesVec element.
    for (const Json::Value& npc : hotspotsOf(window)) {
        for (const Json::Value& state : statesOf(npc)) {
            const std::string key = keyPrefix + stateKey(npc, state);
            checkMessageText(file, key + " notNeedThisMsg", textOf(field(state, "notNeedThisMsg")),
                             stripHeight);
            for (const Json::Value& message : field(state, "messagesVec"))
                checkMessageText(file, key + " msg", textOf(field(message, "msg")), stripHeight);
        }
    }
}

// The props' texts ("describs") and the string table ("strings") of `table`.
void ContentChecker::checkTableMessages(const std::string& file, const Json::Value& table,
                                        float stripHeight) {
    for (const Json::Value& element : field(table, "describs"))
        for (const char* key : {"desc", "useItemClikedMsg", "gettedMsg"})
            checkMessageText(file, textOf(field(element, "enumName")) + " " + key,
                             textOf(field(element, key)), stripHeight);
    for (const Json::Value& element : field(table, "strings"))
        checkMessageText(file, textOf(field(element, "key")), textOf(field(element, "value")),
                         stripHeight);
}

void ContentChecker::checkMessageText(const std::string& file, const std::string& key,
                                      const std::string& text, float stripHeight) {
    if (text.empty())
        return;
    const engine::FittedText fitted = engine::TextFitter::fit(
        text, MessageBarLayout::kFont, MessageBarLayout::narrowestTextBox(stripHeight));
    if (fitted.fits)
        return;
    std::ostringstream why;
    why << "does not fit the message bar at the narrowest window ("
        << MessageBarLayout::kNarrowestWindowWidth << " x "
        << MessageBarLayout::kNarrowestWindowHeight << "): more than "
        << MessageBarLayout::kMaxLines << " lines at size " << MessageBarLayout::kSmallestFontSize
        << ": \"" << text << "\"";
    report(file, key, why.str());
}

// Reads a file below the root folder into `root` and reports a failure itself, so callers just
// stop or skip. Because each call reports anew, a caller that treats a file as optional, or leaves
// its absence to another check, has to test for it before calling.
bool ContentChecker::readJson(const std::string& relativePath, Json::Value& root) {
    std::ifstream in(fs::path(root_) / relativePath, std::ios::binary);
    if (!in) {
        report(relativePath, "file", "missing or unreadable");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string errors;
    if (!JsonReading::parse(text.str(), root, &errors) || !root.isObject()) {
        // The parser's message may span several lines; a problem is kept to one.
        std::replace(errors.begin(), errors.end(), '\n', ' ');
        report(relativePath, "file", "not a JSON object " + errors);
        return false;
    }
    return true;
}

// Reads the files the contract lists, not whatever the folder holds. A file that cannot be read is
// reported and left out, so windows_ can be shorter than the contract and a lookup by tag must
// allow for no result.
void ContentChecker::loadWindows() {
    for (const WindowContract& contract : ContentContract::windows()) {
        Window window;
        window.file = kConfigFolder + contract.fileName;
        if (!readJson(window.file, window.root))
            continue;
        // Refers into window.root, so it has to be used before the window is moved into windows_
        // below.
        const Json::Value& type = window.root["NewWindType"];
        if (type != "New_Pop" && type != "New_Base")
            report(window.file, "NewWindType", "must be New_Pop or New_Base");
        if (!window.root["tag"].isInt())
            report(window.file, "tag", "must be an integer");
        // A window with a bad type or tag is still kept, so that its hotspots and assets are
        // checked in the same run.
        window.tag = intOf(window.root["tag"]);
        window.popUp = type == "New_Pop";
        windows_.push_back(std::move(window));
    }
}

// emplace leaves the first owner of a tag in place: if three windows share one, the second and
// third are reported and both name the first.
void ContentChecker::checkUniqueTags() {
    std::map<int, std::string> seen;
    for (const Window& window : windows_) {
        const auto [found, inserted] = seen.emplace(window.tag, window.file);
        if (!inserted)
            report(window.file, "tag",
                   std::to_string(window.tag) + " is also the tag of " + found->second);
    }
}

// Compares a window with what the rules expect of it: tag, kind, and the presence of every hotspot
// they name. Hotspots beyond those are allowed and pass without a report here.
void ContentChecker::checkContract(const WindowContract& contract, const Window& window) {
    if (window.tag != contract.tag)
        report(window.file, "tag",
               std::to_string(window.tag) + ", the rules need " + std::to_string(contract.tag));
    if (window.popUp != contract.popUp)
        report(window.file, "NewWindType",
               std::string("the rules need ") + (contract.popUp ? "New_Pop" : "New_Base"));
    for (const HotspotContract& hotspot : contract.hotspots) {
        const Json::Value* found = nullptr;
        for (const Json::Value& npc : hotspotsOf(window.root)) {
            // The isInt test lets only a true integer match; the search stops at the first hotspot
            // with the tag.
            if (field(npc, "tag").isInt() && intOf(field(npc, "tag")) == hotspot.tag) {
                found = &npc;
                break;
            }
        }
        if (!found) {
            report(window.file, "npc_vec",
                   "no hotspot " + std::to_string(hotspot.tag) + ", which the rules name");
            continue;
        }
        checkStateOrder(window, hotspot, *found);
    }
}

void ContentChecker::checkStateOrder(const Window& window, const HotspotContract& hotspot,
                                     const Json::Value& npc) {
    // A hotspot without states is reported by the format check.
    const Json::Value& states = statesOf(npc);
    // Only a Stepped hotspot has its order laid down; for the other roles the states may come in
    // any number and order here.
    if (states.empty() || hotspot.role != HotspotRole::Stepped)
        return;
    std::vector<int> tags;
    for (const Json::Value& state : states)
        tags.push_back(intOf(field(state, "tag")));
    // The whole sequence must be equal. If the rules need 1, 2, 3, then 1, 3, 2 is reported, and
    // so is a list with a state missing or added.
    if (tags != hotspot.stateOrder)
        report(window.file, hotspotKey(npc) + " NPC_State",
               "states " + joinTags(tags) + ", the rules need " + joinTags(hotspot.stateOrder));
}

// Each state's gWindTag must be the no-target value or the tag of a loaded window. A window whose
// file could not be read therefore also makes the states that lead to it show up here.
void ContentChecker::checkTargets(const Window& window) {
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        for (const Json::Value& state : statesOf(npc)) {
            const Json::Value& target = field(state, "gWindTag");
            const std::string key = stateKey(npc, state) + " gWindTag";
            if (!target.isInt()) {
                report(window.file, key, "must be -1 or a window tag");
                continue;
            }
            const int tag = target.asInt();
            if (tag == kNoTarget)
                continue;
            if (tag <= kLowestWindowTag || !windowWithTag(windows_, tag))
                report(window.file, key, std::to_string(tag) + " is the tag of no window");
        }
    }
}

// An empty name passes, since a picture may be optional; where one is required the caller tests
// for that, as checkWindowAssets does for bg_file. The name is recorded before the lookup, so one
// absent from the catalogue also reaches checkBuiltPictures.
void ContentChecker::requirePicture(const std::string& file, const std::string& key,
                                    const std::string& name) {
    if (!name.empty())
        namedPictures_.insert(name);
    if (name.empty() || assets_.hasPicture(name))
        return;
    report(file, key,
           "picture \"" + name + "\" is not in " +
               (assets_.fromManifest() ? "the manifest" : "normal/"));
}

// Like requirePicture, but names are not recorded: there is no built-file check for sounds.
void ContentChecker::requireSound(const std::string& file, const std::string& key,
                                  const std::string& name) {
    if (name.empty() || assets_.hasSound(name))
        return;
    report(file, key,
           "sound \"" + name + "\" is not in " +
               (assets_.fromManifest() ? "the manifest" : "sounds/"));
}

void ContentChecker::checkWindowAssets(const Window& window) {
    const std::string background = textOf(field(window.root, "bg_file"));
    if (background.empty())
        report(window.file, "bg_file", "a window needs a background picture");
    requirePicture(window.file, "bg_file", background);
    for (const char* key : kWindowSoundKeys)
        requireSound(window.file, key, textOf(field(window.root, key)));
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        for (const Json::Value& state : statesOf(npc)) {
            const std::string key = stateKey(npc, state);
            requirePicture(window.file, key + " fileName", textOf(field(state, "fileName")));
            requirePicture(window.file, key + " sleepFileName",
                           textOf(field(state, "sleepFileName")));
            for (const char* soundKey : kStateSoundKeys)
                requireSound(window.file, key + " " + soundKey, textOf(field(state, soundKey)));
        }
    }
}

// Zero when the bar's size is unknown, so checkBoards then objects only to boards that start below
// the window's bottom edge.
float ContentChecker::inventoryBarHeight() const {
    const auto size = assets_.pictureSize(ContentContract::kInventoryBarPicture);
    return size ? size->height : 0.f;
}

// The area that positions in a window are measured in: a fixed size for a base window, the size of
// its own background for a pop-up. Empty when the pop-up's background is missing or has no known
// size, and callers then skip their test.
std::optional<engine::Size> ContentChecker::windowSpace(const Window& window) const {
    if (!window.popUp)
        return engine::Size(ContentContract::kBaseWidth, ContentContract::kBaseHeight);
    return assets_.pictureSize(textOf(field(window.root, "bg_file")));
}

void ContentChecker::checkBoards(const Window& window) {
    const auto windowSize = windowSpace(window);
    // A missing background is reported already; there is no space to measure against.
    if (!windowSize)
        return;
    const engine::Size space = *windowSize;
    const float barHeight = inventoryBarHeight();
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        const engine::Rect board = boardOf(npc);
        const std::string key = hotspotKey(npc) + " myBoarder";
        if (board.size.width <= 0.f || board.size.height <= 0.f)
            report(window.file, key, "board " + describeRect(board) + " is empty");
        else if (!insideSpace(board, space))
            report(
                window.file, key,
                "board " + describeRect(board) + " leaves its picture of " + describeSize(space));
        // A separate test, so one board can get two reports. With a bar 100 high, a board starting
        // at y 80 is reported and one at y 100 is not; pop-ups are exempt.
        if (!window.popUp && board.origin.y < barHeight) {
            std::ostringstream text;
            text << "board " << describeRect(board) << " reaches under the inventory bar (y < "
                 << barHeight << ")";
            report(window.file, key, text.str());
        }
    }
}

// Whatever stands in a room has its foot on the floor: the bottom of its picture at the row
// where the background's floor begins or below it (a door in the back wall a few points above
// is still in its wall), never higher, where it would float.
void ContentChecker::checkStanding(const Window& window) {
    const std::string background = textOf(field(window.root, "bg_file"));
    const auto floorRow = assets_.floorRow(background);
    const auto space = windowSpace(window);
    if (!floorRow || !space)
        return;
    // Turns a row counted from the top into a y counted from the bottom: in a space 640 high, row
    // 400 is y 240.
    const float floorY = space->height - *floorRow;
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        for (const Json::Value& state : statesOf(npc)) {
            // A state's own position counts when both coordinates are numbers; otherwise the
            // hotspot's is used, so the two are not mixed.
            const bool ownPosition =
                field(state, "pos_x").isNumeric() && field(state, "pos_y").isNumeric();
            const float centreY = floatOf(field(ownPosition ? state : npc, "pos_y"));
            for (const char* pictureKey : {"fileName", "sleepFileName"}) {
                const std::string picture = textOf(field(state, pictureKey));
                const auto size = assets_.pictureSize(picture);
                if (!assets_.stands(picture) || !size)
                    continue;
                // Positions are picture centres, so the foot lies half the height below. With the
                // floor at 240, a picture 100 high centred at y 300 has its foot at 250, within
                // the limit of 252; centred at 303 it is reported.
                const float foot = centreY - size->height / 2.f;
                if (foot > floorY + kFloorTolerance)
                    report(window.file, stateKey(npc, state) + " " + pictureKey,
                           picture + " stands at y " + describeNumber(foot) +
                               ", above the floor of " + background + " (y " +
                               describeNumber(floorY) + " and below)");
            }
        }
    }
}

// Keeps the background's sign free of hotspot boards and of pictures the code places. The flip
// below yields the sign's bottom edge: a box at row 50, 80 high, in a space 640 high starts at y
// 510.
void ContentChecker::checkSign(const Window& window) {
    const std::string background = textOf(field(window.root, "bg_file"));
    const auto sign = assets_.signBox(background);
    const auto space = windowSpace(window);
    if (!sign || !space)
        return;
    // The manifest measures from the picture's top left, boards from the window's bottom left.
    const engine::Rect signArea(sign->origin.x, space->height - sign->origin.y - sign->size.height,
                                sign->size.width, sign->size.height);
    const std::string where = "the sign of " + background + " at " + describeRect(signArea);
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        const engine::Rect board = boardOf(npc);
        if (board.intersectsRect(signArea))
            report(window.file, hotspotKey(npc) + " myBoarder",
                   "board " + describeRect(board) + " covers " + where);
    }
    for (const FixedPlacement& placement : ContentContract::fixedPlacements()) {
        if (placement.windowTag != window.tag || placement.picture.empty())
            continue;
        // The catalogue's size is preferred; minimumSize stands in when the picture is missing or
        // its size unknown, so the test still runs.
        const engine::Size size =
            assets_.pictureSize(placement.picture).value_or(placement.minimumSize);
        const engine::Rect drawn(placement.centre.x - size.width / 2.f,
                                 placement.centre.y - size.height / 2.f, size.width, size.height);
        if (drawn.intersectsRect(signArea))
            report(window.file, "bg_file",
                   placement.picture + " at " + describeRect(drawn) + " covers " + where);
    }
}

// Loads a picture's mask once and keeps the result, failures included, so an unreadable file is
// decoded and reported a single time, against the first place that names it. The pointer is null
// for such a file and otherwise points into masks_, so it must not be kept beyond the run.
const AlphaMask* ContentChecker::alphaMask(const std::string& picture, const std::string& file,
                                           const std::string& key) {
    auto found = masks_.find(picture);
    if (found == masks_.end()) {
        std::string error;
        found = masks_
                    .emplace(picture, AlphaMask::load(
                                          (fs::path(root_) / "normal" / picture).string(), error))
                    .first;
        if (!found->second)
            report(file, key, "picture \"" + picture + "\" " + error);
    }
    return found->second ? &*found->second : nullptr;
}

void ContentChecker::checkDrawnBoards(const Window& window) {
    // Only an assembled tree has pixels; a source tree has the SVGs they are drawn from.
    if (assets_.fromManifest())
        return;
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        const engine::Rect board = boardOf(npc);
        if (board.size.width <= 0.f || board.size.height <= 0.f)
            continue;  // reported by checkBoards
        for (const Json::Value& state : statesOf(npc)) {
            const bool ownPosition =
                field(state, "pos_x").isNumeric() && field(state, "pos_y").isNumeric();
            const Json::Value& placed = ownPosition ? state : npc;
            const engine::Vec2 centre(floatOf(field(placed, "pos_x")),
                                      floatOf(field(placed, "pos_y")));
            for (const char* pictureKey : {"fileName", "sleepFileName"}) {
                const std::string picture = textOf(field(state, pictureKey));
                const std::string key = stateKey(npc, state) + " " + pictureKey;
                if (picture.empty() || !assets_.hasPicture(picture))
                    continue;  // reported by checkWindowAssets
                const AlphaMask* mask = alphaMask(picture, window.file, key);
                if (!mask)
                    continue;
                // The mask wants a bottom left corner and the data gives a centre: a 100 x 60
                // picture centred at (300, 200) starts at (250, 170).
                const engine::Vec2 origin(centre.x - mask->width() / 2.f,
                                          centre.y - mask->height() / 2.f);
                // Measured against the board's area, not the picture's: on a board of 100 x 100
                // points, 900 drawn pixels give 0.09, which is below the limit and is reported as
                // 9%.
                const double share = mask->drawnShare(origin, board);
                if (share >= kLeastDrawnShare)
                    continue;
                std::ostringstream text;
                text << "picture \"" << picture << "\" draws " << std::lround(share * 100)
                     << "% of board " << describeRect(board)
                     << ": draw the thing where the player taps";
                report(window.file, key, text.str());
            }
        }
    }
}

// Tests that the background is large enough for what the code places on it. The background's own
// size is used for base windows as well, not the fixed window space.
void ContentChecker::checkFixedPlacements() {
    for (const FixedPlacement& placement : ContentContract::fixedPlacements()) {
        const Window* window = windowWithTag(windows_, placement.windowTag);
        if (!window)
            continue;  // the missing window is reported by the contract
        const auto background = assets_.pictureSize(textOf(field(window->root, "bg_file")));
        if (!background)
            continue;
        const engine::Size size =
            assets_.pictureSize(placement.picture).value_or(placement.minimumSize);
        const engine::Rect drawn(placement.centre.x - size.width / 2.f,
                                 placement.centre.y - size.height / 2.f, size.width, size.height);
        if (insideSpace(drawn, *background))
            continue;
        const std::string what =
            placement.picture.empty() ? std::string("the free tile cell") : placement.picture;
        report(window->file, "bg_file",
               "background of " + describeSize(*background) + " cannot hold " + what + " at " +
                   describeRect(drawn));
    }
    // A loop of its own, because the one above skips placements whose window or background is
    // missing, and their pictures must exist all the same.
    for (const FixedPlacement& placement : ContentContract::fixedPlacements())
        requirePicture("code", "fixed picture", placement.picture);
}

bool ContentChecker::requireName(const std::string& file, const std::string& key,
                                 const Json::Value& owner) {
    const Json::Value& name = field(owner, "name");
    if (name.isString() && !name.asString().empty())
        return true;
    report(file, key, "needs a short player-facing name (hints name it by that)");
    return false;
}

void ContentChecker::checkNames(const Window& window) {
    // A hint says where its step is taken and what it is taken on: every window and every
    // hotspot can be named in one.
    requireName(window.file, "name", window.root);
    for (const Json::Value& npc : hotspotsOf(window.root))
        requireName(window.file, hotspotKey(npc) + " name", npc);
}

// These names come from the rules, not from a content file, so a problem is filed under "code".
void ContentChecker::checkCodePictures() {
    for (const std::string& picture : ContentContract::codePictures())
        requirePicture("code", "fixed picture", picture);
}

void ContentChecker::checkCodeSounds() {
    for (const std::string& sound : ContentContract::codeSounds())
        requireSound("code", "sound", sound);
}

// The files' forms, each file read once more here so a fault of one leaves the others checked.
void ContentChecker::checkFormats() {
    FormatCheck format(problems_);
    for (const Window& window : windows_)
        format.checkWindow(window);
    // A missing props or strings file is reported by its own check.
    std::error_code ec;
    Json::Value props;
    if (fs::exists(fs::path(root_) / kPropsFile, ec) && readJson(kPropsFile, props))
        format.checkProps(kPropsFile, props);
    Json::Value strings;
    if (fs::exists(fs::path(root_) / kStringsFile, ec) && readJson(kStringsFile, strings))
        format.checkStrings(kStringsFile, strings);
    Json::Value manifest;
    // The manifest belongs to the source tree alone, so an assembled tree skips this instead of
    // having it reported missing.
    if (assets_.fromManifest() && readJson(kManifestFile, manifest))
        format.checkManifest(kManifestFile, manifest, windows_);
    Json::Value infor;
    // Read without a test for existence: no other check here opens this file or the shipped save,
    // so their absence is reported from this place.
    if (readJson(kFirstRunFile, infor))
        format.checkFirstRunSettings(kFirstRunFile, infor);
    Json::Value recover;
    if (readJson(kShippedSaveFile, recover))
        format.checkShippedSave(kShippedSaveFile, recover);
}

// Goes through the whole catalogue, including pictures that no window names.
void ContentChecker::checkPictureFiles() {
    for (const auto& [name, size] : assets_.pictures()) {
        const std::string file = "normal/" + name;
        const std::string where = assets_.fromManifest() ? std::string("manifest.json") : file;
        // The size test comes first and skips the rest, so an oversized picture is not decoded. A
        // picture of unknown size goes on to the decoding test, which in an assembled tree reports
        // a damaged file.
        if (size &&
            !engine::Image::withinSizeCap(std::llround(size->width), std::llround(size->height))) {
            report(where, "size",
                   describeSize(*size) + " is larger than the " +
                       std::to_string(engine::Image::kMaxSide) + " x " +
                       std::to_string(engine::Image::kMaxSide) + " a picture may be");
            continue;
        }
        if (!assets_.fromManifest() &&
            engine::Image::load(AssetCatalogue::picturePath(root_, name)).empty())
            report(file, "picture", "cannot be decoded");
    }
}

void ContentChecker::checkProps() {
    Json::Value root;
    if (!readJson(kPropsFile, root))
        return;
    // An absent list reads as null and fails the array test, so it is reported and not taken for
    // an empty table.
    const Json::Value& describs = root["describs"];
    if (!describs.isArray()) {
        report(kPropsFile, "describs", "must be an array");
        return;
    }
    for (const Json::Value& element : describs) {
        const std::string kind = textOf(field(element, "enumName"));
        requireName(kPropsFile, kind + " name", element);
        for (const char* key : kPropsSoundKeys)
            requireSound(kPropsFile, kind + " " + key, textOf(field(element, key)));
    }
}

// Hands LanguageCheck copies of the loaded windows, which can be moved on without touching
// windows_. Props and strings stay null when their files are absent, and the problems found are
// added to the shared list.
void ContentChecker::checkLanguages() {
    std::vector<std::pair<std::string, Json::Value>> windows;
    for (const Window& window : windows_)
        windows.emplace_back(window.file, window.root);
    Json::Value props;
    Json::Value strings;
    // Unreadable files were reported by their own checks.
    if (fs::exists(fs::path(root_) / kPropsFile))
        readJson(kPropsFile, props);
    if (fs::exists(fs::path(root_) / kStringsFile))
        readJson(kStringsFile, strings);
    for (Problem& problem : LanguageCheck(root_, std::move(windows), props, strings).check())
        problems_.push_back(std::move(problem));
}

// A key counts as present only when its value has text, so an empty entry is reported like a
// missing one. Keys in the file that the rules do not use go unmentioned.
void ContentChecker::checkStrings() {
    Json::Value root;
    if (!readJson(kStringsFile, root))
        return;
    std::set<std::string> keys;
    for (const Json::Value& element : root["strings"])
        if (!textOf(field(element, "value")).empty())
            keys.insert(textOf(field(element, "key")));
    for (const std::string& key : ContentContract::stringKeys())
        if (!keys.count(key))
            report(kStringsFile, key, "the rules show this text, but it has none");
}

void ContentChecker::checkStateTagsUnique(const Window& window) {
    // The rules move a hotspot to a state by its tag and a saved game finds its state again in
    // the list by that tag too: of two states with one tag, both reach only the first, so the
    // second can be left and never come back (a resumed game rewinds it).
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        // Maps a tag to the index of the first state that has it. Messages count from one: tags 1,
        // 2, 2 give "state 3 has the tag of state 2".
        std::map<int, Json::ArrayIndex> firstWithTag;
        const Json::Value& states = statesOf(npc);
        for (Json::ArrayIndex i = 0; i < states.size(); ++i) {
            const int tag = intOf(field(states[i], "tag"));
            const auto [first, inserted] = firstWithTag.emplace(tag, i);
            if (!inserted)
                report(window.file, stateKey(npc, states[i]),
                       "state " + std::to_string(i + 1) + " has the tag of state " +
                           std::to_string(first->second + 1) +
                           ": a rule and a resumed game reach only the first of the two");
        }
    }
}

}  // namespace content_checker
