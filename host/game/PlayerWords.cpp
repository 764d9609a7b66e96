#include "host/game/PlayerWords.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "JsonReading.h"

namespace host {

namespace {

namespace fs = std::filesystem;

bool readJson(const fs::path& path, Json::Value& root) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in && JsonReading::parse(text.str(), root) && root.isObject();
}

std::string nameOf(const Json::Value& owner) {
    const Json::Value& name = owner["name"];
    return name.isString() ? name.asString() : std::string();
}

void readWindow(const Json::Value& window, ContentNames& names) {
    if (!window["tag"].isInt())
        return;
    if (const std::string name = nameOf(window); !name.empty())
        names.windows[window["tag"].asInt()] = {name, window["NewWindType"] == "New_Pop"};
    for (const Json::Value& npc : window["npc_vec"]) {
        const std::string name = nameOf(npc);
        if (npc["tag"].isInt() && !name.empty())
            names.hotspots[npc["tag"].asInt()] = {name, npc["person"].asBool()};
    }
}

void readItems(const Json::Value& props, ContentNames& names) {
    for (const Json::Value& element : props["describs"]) {
        const std::string name = nameOf(element);
        if (element["enumName"].isString() && !name.empty())
            names.items[element["enumName"].asString()] = name;
    }
}

std::vector<std::string> wordsOfFirstLine(const std::string& action) {
    std::istringstream line(action.substr(0, action.find('\n')));
    std::vector<std::string> words;
    for (std::string word; line >> word;)
        words.push_back(word);
    return words;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

class Phrasing {
  public:
    explicit Phrasing(const ContentNames& names) : names_(names) {}

    std::string item(const std::string& kind) const {
        const auto it = names_.items.find(kind);
        return it != names_.items.end() ? it->second : kind;
    }
    std::string hotspot(const std::string& tag) const {
        const ContentNames::Hotspot* found = find(tag);
        return found ? found->name : "hotspot " + tag;
    }
    bool isPerson(const std::string& tag) const {
        const ContentNames::Hotspot* found = find(tag);
        return found && found->person;
    }
    // "In the corridor: ", "At the wall clock: ", or nothing for a window without a name.
    std::string where(int tag) const {
        const auto it = names_.windows.find(tag);
        if (it == names_.windows.end())
            return {};
        return (it->second.closeUp ? "At " : "In ") + it->second.name + ": ";
    }
    std::string windowName(int tag) const {
        const auto it = names_.windows.find(tag);
        return it != names_.windows.end() ? it->second.name : std::string();
    }

  private:
    const ContentNames::Hotspot* find(const std::string& tag) const {
        try {
            const auto it = names_.hotspots.find(std::stoi(tag));
            return it != names_.hotspots.end() ? &it->second : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    const ContentNames& names_;
};

// The step itself, without where it is taken; empty for an action no player words describe.
std::string stepWords(const std::vector<std::string>& w, const Phrasing& say) {
    const std::string& command = w[0];
    if (command == "tap-hotspot" && w.size() > 1)
        return "tap " + say.hotspot(w[1]);
    if (command == "tap-prop" && w.size() > 1)
        return "pick up " + say.item(w[1]);
    if (command == "drag-item" && w.size() > 3 && w[2] == "to-hotspot")
        return say.isPerson(w[3]) ? "give " + say.hotspot(w[3]) + " " + say.item(w[1])
                                  : "use " + say.item(w[1]) + " on " + say.hotspot(w[3]);
    if (command == "tap-local")
        return "put the tiles in order";
    if (command == "drag-local")
        return "push the rubbish aside";
    return {};
}

}  // namespace

ContentNames ContentNames::read(const std::string& resourcesDir) {
    ContentNames names;
    const fs::path config = fs::path(resourcesDir) / "config";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(config, error)) {
        Json::Value root;
        if (entry.path().extension() != ".txt" || !readJson(entry.path(), root))
            continue;
        if (root.isMember("NewWindType"))
            readWindow(root, names);
        else if (root.isMember("describs"))
            readItems(root, names);
    }
    return names;
}

std::string playerWords(const std::string& action, int window, const ContentNames& names) {
    const std::vector<std::string> w = wordsOfFirstLine(action);
    if (w.empty())
        return action;
    const Phrasing say(names);
    // Steps of the bag are taken anywhere: no room to name.
    if (w[0] == "use-item" && w.size() > 1)
        return "Use " + say.item(w[1]) + " (the use button in the bag)";
    if (w[0] == "drag-item" && w.size() > 3 && w[2] == "to-item")
        return "Combine " + say.item(w[1]) + " with " + say.item(w[3]) + " in the bag";
    if (w[0] == "close-pop") {
        const std::string closeUp = say.windowName(window);
        return "Step back from " + (closeUp.empty() ? std::string("the close-up") : closeUp);
    }
    const std::string step = stepWords(w, say);
    if (step.empty())
        return action;
    const std::string where = say.where(window);
    return where.empty() ? capitalised(step) : where + step;
}

}  // namespace host
