/*
 * Turns the script actions of a walkthrough into sentences a player can follow, in English or
 * Chinese. HintStep::of parses an action into a step, toJson and fromJson store and restore it,
 * and ContentNames::read collects the names of windows, hotspots and items from the config folder.
 * playerWords joins the two through Phrasing, which supplies a substitute where a name is missing.
 * A step with no phrase of its own is told as its raw action.
 */
#include "host/game/PlayerWords.h"

#include <json/json.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "JsonReading.h"

namespace host {

namespace {

namespace fs = std::filesystem;

using Kind = HintStep::Kind;

// The kinds as hints.json writes them.
constexpr std::array<std::pair<Kind, const char*>, 9> kKindNames = {{
    {Kind::Tap, "tap"},
    {Kind::PickUp, "pick-up"},
    {Kind::ItemOn, "item-on"},
    {Kind::Use, "use"},
    {Kind::Combine, "combine"},
    {Kind::Tiles, "tiles"},
    {Kind::Rubbish, "rubbish"},
    {Kind::StepBack, "step-back"},
    {Kind::Other, "other"},
}};

// False for a file that cannot be opened, does not parse or holds something other than an object,
// so callers may look up members at once.
bool readJson(const fs::path& path, Json::Value& root) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in && JsonReading::parse(text.str(), root) && root.isObject();
}

// A missing name and one that is no string both come back empty, which the readers below take as
// "keep no entry". `owner` must be an object or null.
std::string nameOf(const Json::Value& owner) {
    const Json::Value& name = owner["name"];
    return name.isString() ? name.asString() : std::string();
}

// A window without an integer tag is skipped along with its hotspots, while one that only lacks a
// name still contributes them.
void readWindow(const Json::Value& window, ContentNames& names) {
    if (!window["tag"].isInt())
        return;
    if (const std::string name = nameOf(window); !name.empty())
        names.windows[window["tag"].asInt()] = {name, window["NewWindType"] == "New_Pop"};
    for (const Json::Value& npc : window["npc_vec"]) {
        const std::string name = nameOf(npc);
        // A missing "person" is a JSON null, which reads as false.
        if (npc["tag"].isInt() && !name.empty())
            names.hotspots[npc["tag"].asInt()] = {name, npc["person"].asBool()};
    }
}

// Items are keyed by enumName, the word that scripts use for them. A later entry with the same key
// replaces the earlier one, which is how the Chinese names cover the English.
void readItems(const Json::Value& describs, ContentNames& names) {
    for (const Json::Value& element : describs) {
        const std::string name = nameOf(element);
        if (element["enumName"].isString() && !name.empty())
            names.items[element["enumName"].asString()] = name;
    }
}

// The Chinese table's names over the English ones; whether a window is a close-up and a hotspot
// a person is the window files' to say.
void readChineseNames(const Json::Value& table, ContentNames& names) {
    // When no Chinese table was found, `table` is null and both loops run over nothing, so the
    // English names remain.
    for (const Json::Value& window : table["windows"]) {
        if (!window["tag"].isInt())
            continue;
        // Sets the name alone, so the close-up flag read from the window file survives.
        if (const std::string name = nameOf(window); !name.empty())
            names.windows[window["tag"].asInt()].name = name;
        for (const Json::Value& npc : window["npc_vec"])
            if (const std::string name = nameOf(npc); npc["tag"].isInt() && !name.empty())
                names.hotspots[npc["tag"].asInt()].name = name;
    }
    readItems(table["describs"], names);
}

std::vector<std::string> wordsOfFirstLine(const std::string& action) {
    // Without a line break, find gives npos and substr takes the whole action. Runs of spaces
    // count as one gap, so no word is empty.
    std::istringstream line(action.substr(0, action.find('\n')));
    std::vector<std::string> words;
    for (std::string word; line >> word;)
        words.push_back(word);
    return words;
}

// Text that is no number, or one too large for an int, gives -1, the value that stands for "no
// hotspot" in toJson and fromJson. Trailing letters are ignored: "12a" is 12.
int tagOf(const std::string& word) {
    try {
        return std::stoi(word);
    } catch (const std::exception&) {
        return -1;
    }
}

// Touches only a first letter from a to z, so a name that starts with a multi-byte character stays
// whole.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The names of one language, with what is said where a name is missing.
class Phrasing {
  public:
    // Keeps a reference, so the names must outlive the Phrasing.
    explicit Phrasing(const ContentNames& names) : names_(names) {}

    // An unknown item is called by its script word, so the sentence stays usable.
    std::string item(const std::string& kind) const {
        const auto it = names_.items.find(kind);
        return it != names_.items.end() ? it->second : kind;
    }
    std::string hotspot(int tag) const {
        const auto it = names_.hotspots.find(tag);
        return it != names_.hotspots.end() ? it->second.name : "hotspot " + std::to_string(tag);
    }
    bool isPerson(int tag) const {
        const auto it = names_.hotspots.find(tag);
        return it != names_.hotspots.end() && it->second.person;
    }
    // Null when the window has no name entry; callers then leave the place out. The pointer goes
    // into the map and holds while the names are unchanged.
    const ContentNames::Window* window(int tag) const {
        const auto it = names_.windows.find(tag);
        return it != names_.windows.end() ? &it->second : nullptr;
    }

  private:
    const ContentNames& names_;
};

// The step itself, without where it is taken; empty for a step told as its action.
std::string englishStep(const HintStep& step, const Phrasing& say) {
    // Use, Combine and StepBack also end in the default, but englishWords has answered them before
    // it calls this.
    switch (step.kind) {
        case Kind::Tap:
            return "tap " + say.hotspot(step.hotspot);
        case Kind::PickUp:
            return "pick up " + say.item(step.item);
        case Kind::ItemOn:
            // A person is given the item, a thing has it used on it: "give the guard the key", but
            // "use the key on the door".
            return say.isPerson(step.hotspot)
                       ? "give " + say.hotspot(step.hotspot) + " " + say.item(step.item)
                       : "use " + say.item(step.item) + " on " + say.hotspot(step.hotspot);
        case Kind::Tiles:
            return "put the tiles in order";
        case Kind::Rubbish:
            return "push the rubbish aside";
        default:
            return {};
    }
}

std::string chineseStep(const HintStep& step, const Phrasing& say) {
    switch (step.kind) {
        case Kind::Tap:
            return "点一下" + say.hotspot(step.hotspot);
        case Kind::PickUp:
            return "捡起" + say.item(step.item);
        case Kind::ItemOn:
            return say.isPerson(step.hotspot)
                       ? "把" + say.item(step.item) + "给" + say.hotspot(step.hotspot)
                       : "对" + say.hotspot(step.hotspot) + "使用" + say.item(step.item);
        case Kind::Tiles:
            return "把图块拼好";
        case Kind::Rubbish:
            return "把垃圾拨到一边";
        default:
            return {};
    }
}

// Kinds that need no place are answered first, and the rest get the room put in front. Tapping
// "the lamp" gives "In the hall: tap the lamp", with "At" for a close-up, and "Tap the lamp" when
// the room is unknown.
std::string englishWords(const HintStep& step, const Phrasing& say) {
    const ContentNames::Window* room = say.window(step.room);
    switch (step.kind) {
        case Kind::Use:
            return "Use " + say.item(step.item) + " (the use button in the bag)";
        case Kind::Combine:
            return "Combine " + say.item(step.item) + " with " + say.item(step.otherItem) +
                   " in the bag";
        case Kind::StepBack:
            return "Step back from " + (room ? room->name : std::string("the close-up"));
        default:
            break;
    }
    const std::string words = englishStep(step, say);
    // No phrase for this kind, so the player gets the action as written, without a room.
    if (words.empty())
        return step.action;
    if (!room)
        return capitalised(words);
    return (room->closeUp ? "At " : "In ") + room->name + ": " + words;
}

// Follows englishWords case by case, so a new kind needs a branch in both. The close-up is marked
// after the room's name here, not before it.
std::string chineseWords(const HintStep& step, const Phrasing& say) {
    const ContentNames::Window* room = say.window(step.room);
    switch (step.kind) {
        case Kind::Use:
            return "使用" + say.item(step.item) + "（背包里的使用按钮）";
        case Kind::Combine:
            return "在背包里把" + say.item(step.item) + "和" + say.item(step.otherItem) +
                   "放在一起";
        case Kind::StepBack:
            return "离开" + (room ? room->name : std::string("近景"));
        default:
            break;
    }
    const std::string words = chineseStep(step, say);
    if (words.empty())
        return step.action;
    if (!room)
        return words;
    return "在" + room->name + (room->closeUp ? "前：" : "：") + words;
}

}  // namespace

ContentNames ContentNames::read(const std::string& resourcesDir, Language language) {
    ContentNames names;
    const fs::path config = fs::path(resourcesDir) / "config";
    std::error_code error;
    Json::Value chinese;
    // A folder that cannot be opened sets `error` and leaves the loop empty, so the result has no
    // names and the phrases use their substitutes.
    for (const fs::directory_entry& entry : fs::directory_iterator(config, error)) {
        Json::Value root;
        if (entry.path().extension() != ".txt" || !readJson(entry.path(), root))
            continue;
        // Files are told apart by their members, not their names. The Chinese table also has
        // "describs", so it must be tested before the plain item list.
        if (root.isMember("NewWindType"))
            readWindow(root, names);
        else if (root.isMember("describs") && root.isMember("windows"))
            chinese = root;
        else if (root.isMember("describs"))
            readItems(root["describs"], names);
    }
    // Applied after the loop, because directory order is unspecified and an English file read
    // later would overwrite the Chinese names.
    if (language == Language::Chinese)
        readChineseNames(chinese, names);
    return names;
}

// The word counts are checked before each access, so a command with too few words matches no
// branch and keeps the kind a new HintStep has. The full action is stored, though only its first
// line is parsed.
HintStep HintStep::of(const std::string& action, int window) {
    const std::vector<std::string> w = wordsOfFirstLine(action);
    HintStep step;
    step.action = action;
    step.room = window;
    if (w.empty())
        return step;
    const std::string& command = w[0];
    if (command == "tap-hotspot" && w.size() > 1) {
        step.kind = Kind::Tap;
        step.hotspot = tagOf(w[1]);
    } else if (command == "tap-prop" && w.size() > 1) {
        step.kind = Kind::PickUp;
        step.item = w[1];
    } else if (command == "drag-item" && w.size() > 3 && w[2] == "to-hotspot") {
        // "drag-item key to-hotspot 12" has four words and gives item "key" and hotspot 12. The
        // third word alone decides between this and combining two items.
        step.kind = Kind::ItemOn;
        step.item = w[1];
        step.hotspot = tagOf(w[3]);
    } else if (command == "drag-item" && w.size() > 3 && w[2] == "to-item") {
        step.kind = Kind::Combine;
        step.item = w[1];
        step.otherItem = w[3];
    } else if (command == "use-item" && w.size() > 1) {
        step.kind = Kind::Use;
        step.item = w[1];
    } else if (command == "tap-local") {
        step.kind = Kind::Tiles;
    } else if (command == "drag-local") {
        step.kind = Kind::Rubbish;
    } else if (command == "close-pop") {
        step.kind = Kind::StepBack;
    }
    // Steps of the bag are taken anywhere: no room to name.
    if (step.kind == Kind::Use || step.kind == Kind::Combine)
        step.room = -1;
    return step;
}

// Empty words and negative numbers are left out. fromJson turns missing members back into "" and
// -1, so a step survives the round trip.
Json::Value HintStep::toJson() const {
    Json::Value value(Json::objectValue);
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            value["kind"] = name;
    if (!item.empty())
        value["item"] = item;
    if (!otherItem.empty())
        value["with"] = otherItem;
    if (hotspot >= 0)
        value["hotspot"] = hotspot;
    if (room >= 0)
        value["room"] = room;
    value["do"] = action;
    return value;
}

// "kind" and "do" are required and the kind must be in kKindNames; otherwise there is no step. An
// optional member of the wrong type counts as missing.
std::optional<HintStep> HintStep::fromJson(const Json::Value& value) {
    if (!value.isObject() || !value["kind"].isString() || !value["do"].isString())
        return std::nullopt;
    HintStep step;
    bool known = false;
    for (const auto& [k, name] : kKindNames)
        if (value["kind"].asString() == name) {
            step.kind = k;
            known = true;
        }
    if (!known)
        return std::nullopt;
    step.item = value["item"].isString() ? value["item"].asString() : std::string();
    step.otherItem = value["with"].isString() ? value["with"].asString() : std::string();
    step.hotspot = value["hotspot"].isInt() ? value["hotspot"].asInt() : -1;
    step.room = value["room"].isInt() ? value["room"].asInt() : -1;
    step.action = value["do"].asString();
    return step;
}

std::string playerWords(const HintStep& step, const ContentNames& names, Language language) {
    const Phrasing say(names);
    return language == Language::Chinese ? chineseWords(step, say) : englishWords(step, say);
}

// A shortcut for an action that has not been parsed yet; it speaks English only.
std::string playerWords(const std::string& action, int window, const ContentNames& names) {
    return playerWords(HintStep::of(action, window), names, Language::English);
}

}  // namespace host
