/*
 * Holds the parsed window files against the story's contract: which hotspots a window has, how
 * their states behave and where they lead. check() walks the contract window by window and hands
 * each hotspot to the check for its role. Then it runs passes over the whole game for tags,
 * messages, sounds and the map of windows. Each finding is added to problems_ and the walk goes
 * on, so one run lists them all. Windows or hotspots that are not found are passed over.
 */
#include "StoryCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "ContentTags.h"

namespace content_checker {

namespace {

// Stands for a state that leads to no window. targetOf also gives it when gWindTag is not an
// integer, so a missing target and a written -1 read the same.
constexpr int kNowhere = -1;
constexpr int kTalkerStates = 3;
constexpr const char* kBaseType = "New_Base";

// A tag of the content's own range: one that no rule of the game names.
bool isOwnTag(int tag) {
    // Both ends belong to the range: 7020001 is an own tag, 7100000 is not.
    return tag >= 7000000 && tag <= 7099999;
}

// Keeps file order and repeated tags. checkOwnTagsUnique counts on the repeats to find a tag used
// twice within one hotspot.
std::vector<int> stateTags(const Json::Value& npc) {
    std::vector<int> tags;
    for (const Json::Value& state : statesOf(npc))
        tags.push_back(intOf(field(state, "tag")));
    return tags;
}

// The four keys end up in one set, so a story sound counts as played whichever of them names it.
std::set<std::string> soundsOfState(const Json::Value& state) {
    std::set<std::string> sounds;
    for (const char* key :
         {"npcActiveMusicFile", "npcSleepMusicFile", "musicFile", "npcClickedMusicFile"})
        sounds.insert(textOf(field(state, key)));
    return sounds;
}

int targetOf(const Json::Value& state) {
    const Json::Value& target = field(state, "gWindTag");
    return target.isInt() ? target.asInt() : kNowhere;
}

// Gives the first match, or null. The pointer leads into the parsed window, so it is good only as
// long as that window is kept unchanged.
const Json::Value* hotspotWithTag(const WindowFile& window, int tag) {
    for (const Json::Value& npc : hotspotsOf(window.root))
        if (intOf(field(npc, "tag")) == tag)
            return &npc;
    return nullptr;
}

}  // namespace

void StoryCheck::report(const std::string& file, const std::string& key, const std::string& text) {
    problems_.push_back({file, key, text});
}

// Windows are matched by path here, not by tag, so a file with a wrong tag is still checked
// against its own contract.
const WindowFile* StoryCheck::windowOf(const WindowContract& contract) const {
    for (const WindowFile& window : windows_)
        if (window.file == "config/" + contract.fileName)
            return &window;
    return nullptr;
}

void StoryCheck::check() {
    for (const WindowContract& contract : ContentContract::windows()) {
        const WindowFile* window = windowOf(contract);
        if (!window)
            continue;  // reported where it was read
        checkHotspotSet(contract, *window);
        // Goes by the contract's hotspots. Those found only in the file have been dealt with by
        // checkHotspotSet.
        for (const HotspotContract& hotspot : contract.hotspots)
            if (const Json::Value* npc = hotspotWithTag(*window, hotspot.tag))
                checkHotspot(*window, hotspot, *npc);
    }
    // These passes look across windows, so they run once, after the loop, and not for each
    // contract.
    checkOwnTagsUnique();
    checkNotNeededMessages();
    checkStorySounds();
    checkMap();
}

// The rules name every hotspot of the shipped windows; one they do not know is one a player
// could tap without any rule answering, and two with one tag would answer as one.
void StoryCheck::checkHotspotSet(const WindowContract& contract, const WindowFile& window) {
    std::set<int> seen;
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        const int tag = intOf(field(npc, "tag"));
        // insert tells whether the tag was new, so the first use passes and each further one is
        // reported: three hotspots with one tag give two problems.
        if (!seen.insert(tag).second)
            report(window.file, hotspotKey(npc), "the tag is used by two hotspots of the window");
        const bool known =
            std::any_of(contract.hotspots.begin(), contract.hotspots.end(),
                        [tag](const HotspotContract& hotspot) { return hotspot.tag == tag; });
        if (!known)
            report(window.file, hotspotKey(npc), "no rule knows this hotspot");
    }
}

void StoryCheck::checkHotspot(const WindowFile& window, const HotspotContract& hotspot,
                              const Json::Value& npc) {
    const Json::Value& hot = field(npc, "hot");
    // Only a real true or false is compared. A missing value or one of another type is left alone
    // here.
    if (hot.isBool() && hot.asBool() != hotspot.hot)
        report(window.file, hotspotKey(npc) + " hot",
               std::string("hot is ") + (hot.asBool() ? "true" : "false") + ", the story wants " +
                   (hotspot.hot ? "true" : "false"));
    const Json::Value& index = field(npc, "currentStateIndex");
    // A missing index passes, only one that is there and not 0 is reported.
    if (!index.isNull() && intOf(index) != 0)
        report(window.file, hotspotKey(npc) + " currentStateIndex",
               "does not start in its first state");
    // The role decides what the states must look like: a stepped hotspot may have several with one
    // shared target, a passage has exactly one, a talker has three that lead nowhere.
    switch (hotspot.role) {
        case HotspotRole::Stepped:
            checkStepped(window, hotspot, npc);
            break;
        case HotspotRole::Passage:
            checkPassage(window, hotspot, npc);
            break;
        case HotspotRole::Talker:
            checkTalker(window, npc);
            break;
    }
}

void StoryCheck::checkStepped(const WindowFile& window, const HotspotContract& hotspot,
                              const Json::Value& npc) {
    // Every state is held to the same target, so a hotspot may not change where it leads as it
    // steps on. A state without an integer target compares as -1.
    for (const Json::Value& state : statesOf(npc)) {
        const int target = targetOf(state);
        if (target != hotspot.target)
            report(window.file, stateKey(npc, state) + " gWindTag",
                   "leads to " + std::to_string(target) + ", the story wants " +
                       std::to_string(hotspot.target));
    }
}

void StoryCheck::checkPassage(const WindowFile& window, const HotspotContract& hotspot,
                              const Json::Value& npc) {
    const Json::Value& states = statesOf(npc);
    // The checks below read states[0] as the passage's only state, so any other count ends here
    // with one problem.
    if (states.size() != 1) {
        report(window.file, hotspotKey(npc) + " NPC_State",
               "a passage needs exactly one state, has " + std::to_string(states.size()));
        return;
    }
    const Json::Value& state = states[0];
    // This tests the range only. Whether another state uses the tag as well is found by
    // checkOwnTagsUnique.
    if (!isOwnTag(intOf(field(state, "tag"))))
        report(window.file, stateKey(npc, state) + " tag", "is not a 70xxxxx tag of its own");
    const int target = targetOf(state);
    if (target != hotspot.target)
        report(window.file, stateKey(npc, state) + " gWindTag",
               "leads to " + std::to_string(target) + ", the story wants " +
                   std::to_string(hotspot.target));
}

void StoryCheck::checkTalker(const WindowFile& window, const Json::Value& npc) {
    const std::vector<int> tags = stateTags(npc);
    // The count has to be tested as well, since all_of is true for an empty list and a talker
    // without states would pass.
    if (tags.size() != kTalkerStates || !std::all_of(tags.begin(), tags.end(), isOwnTag))
        report(window.file, hotspotKey(npc) + " NPC_State",
               "a talker needs three 70xxxxx hint states, has " + joinTags(tags));
    for (const Json::Value& state : statesOf(npc))
        if (targetOf(state) != kNowhere)
            report(window.file, stateKey(npc, state) + " gWindTag", "a talker leads nowhere");
}

void StoryCheck::checkOwnTagsUnique() {
    // Every state of the game by tag, with where it stands.
    std::map<int, std::vector<std::string>> uses;
    // The first pass records the states of all windows, stepped hotspots included, so a passage or
    // talker that borrows a stepped hotspot's tag is found too.
    for (const WindowFile& window : windows_)
        for (const Json::Value& npc : hotspotsOf(window.root))
            for (int tag : stateTags(npc))
                uses[tag].push_back(window.file + " " + hotspotKey(npc));
    for (const WindowContract& contract : ContentContract::windows()) {
        const WindowFile* window = windowOf(contract);
        for (const HotspotContract& hotspot : contract.hotspots) {
            // Stepped hotspots are not asked about their own tags. They come up only as the other
            // user of a tag that a passage or talker has.
            const Json::Value* npc = window && hotspot.role != HotspotRole::Stepped
                                         ? hotspotWithTag(*window, hotspot.tag)
                                         : nullptr;
            if (!npc)
                continue;
            for (const Json::Value& state : statesOf(*npc)) {
                // The first pass went over these same windows, so the tag is already in the map,
                // with this state as one of its places.
                const std::vector<std::string>& where = uses[intOf(field(state, "tag"))];
                if (where.size() < 2)
                    continue;
                std::string list;
                // Each user of a shared tag gets its own problem listing all the places: a tag
                // shared by two talkers is reported twice, with the same two places each time.
                for (const std::string& place : where)
                    list += (list.empty() ? "" : ", ") + place;
                report(window->file, stateKey(*npc, state) + " tag",
                       "used more than once: " + list);
            }
        }
    }
}

void StoryCheck::checkNotNeededMessages() {
    for (const WindowFile& window : windows_) {
        for (const Json::Value& npc : hotspotsOf(window.root)) {
            // The table is keyed by the hotspot's tag and holds the tags of those states that need
            // the message. Hotspots not in it are free to leave it out.
            const auto found = ContentContract::notNeededStates().find(intOf(field(npc, "tag")));
            if (found == ContentContract::notNeededStates().end())
                continue;
            for (const Json::Value& state : statesOf(npc)) {
                const int tag = intOf(field(state, "tag"));
                // count serves as a membership test. A message of blanks is treated like a missing
                // one.
                if (std::count(found->second.begin(), found->second.end(), tag) &&
                    isBlank(textOf(field(state, "notNeedThisMsg"))))
                    report(window.file, stateKey(npc, state) + " notNeedThisMsg",
                           "needs a notNeedThisMsg: an item rule answers with it");
            }
        }
    }
}

void StoryCheck::checkStorySounds() {
    for (const StorySound& needed : ContentContract::storySounds()) {
        const WindowFile* window = windowWithTag(windows_, needed.window);
        if (!window)
            continue;
        std::set<std::string> sounds;
        // Hotspot 0 means the sound may come from anywhere in the window, so the window's own
        // music and effect count besides every state's sounds.
        if (needed.hotspot == 0) {
            sounds.insert(textOf(field(window->root, "bgMp3File")));
            sounds.insert(textOf(field(window->root, "effectFile")));
        }
        for (const Json::Value& npc : hotspotsOf(window->root)) {
            // With a hotspot named, only its states count: the same sound on a neighbour does not
            // satisfy the story.
            if (needed.hotspot != 0 && intOf(field(npc, "tag")) != needed.hotspot)
                continue;
            for (const Json::Value& state : statesOf(npc))
                sounds.merge(soundsOfState(state));
        }
        if (sounds.count(needed.sound))
            continue;
        if (needed.hotspot == 0)
            report(window->file, "npc_vec", "nothing in the window plays " + needed.sound);
        else
            report(window->file, "hotspot " + std::to_string(needed.hotspot),
                   "no state plays " + needed.sound);
    }
}

// Every window can be reached from the start (or from a window a rule swaps to), every room but
// the ending leads on to another room, and every room has its music.
void StoryCheck::checkMap() {
    std::map<int, std::set<int>> targets;
    for (const WindowFile& window : windows_) {
        // The entry is made even for a window that leads nowhere. The walk below relies on that,
        // as it takes a tag without an entry for a window that does not exist.
        std::set<int>& out = targets[window.tag];
        for (const Json::Value& npc : hotspotsOf(window.root))
            for (const Json::Value& state : statesOf(npc))
                if (targetOf(state) != kNowhere && windowWithTag(windows_, targetOf(state)))
                    out.insert(targetOf(state));
    }
    std::set<int> reached;
    // The walk starts from the start window and from all windows the rules swap to, since no
    // hotspot need lead to the latter.
    std::vector<int> todo = ContentContract::ruleTargets();
    todo.push_back(ContentContract::kStartWindow);
    while (!todo.empty()) {
        const int tag = todo.back();
        todo.pop_back();
        // A window's exits are added only on its first visit, which ends the walk where windows
        // lead back to each other. If A leads to B and B to A, A comes up a second time and is
        // dropped.
        if (!targets.count(tag) || !reached.insert(tag).second)
            continue;
        todo.insert(todo.end(), targets[tag].begin(), targets[tag].end());
    }
    for (const WindowFile& window : windows_) {
        if (!reached.count(window.tag))
            report(window.file, "tag", "cannot be reached from the start window");
        // The music and way-on rules are for rooms only, other windows need just to be reachable.
        const bool room = field(window.root, "NewWindType") == kBaseType;
        if (!room)
            continue;
        if (textOf(field(window.root, "bgMp3File")).empty())
            report(window.file, "bgMp3File", "a room needs a music file");
        // Pop-ups do not count as a way on: a room whose hotspots open nothing but pop-ups would
        // hold the player there.
        const bool wayOn =
            std::any_of(targets[window.tag].begin(), targets[window.tag].end(), [this](int tag) {
                const WindowFile* next = windowWithTag(windows_, tag);
                return next && !next->popUp;
            });
        // The ending is excused from leading on, but not from being reachable or having music.
        if (!wayOn && window.tag != ContentTags::kWindEnding)
            report(window.file, "npc_vec", "has no way on to another room");
    }
}

}  // namespace content_checker
