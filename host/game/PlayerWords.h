#pragma once

#include <json/json.h>

#include <map>
#include <optional>
#include <string>

namespace host {

// The languages a player reads the game in.
enum class Language { English, Chinese };

// The short names the content gives what a player sees, in one language: every window (room or
// close-up), every hotspot, every item (the "name" members of the window files and of
// props.txt; in Chinese, those of config/text_zh.txt).
struct ContentNames {
    struct Hotspot {
        std::string name;
        bool person = false;  // given things, rather than having things used on it
    };
    struct Window {
        std::string name;
        bool closeUp = false;  // a pop-up: a step is taken "at" it, not "in" it
    };
    std::map<int, Window> windows;
    std::map<int, Hotspot> hotspots;
    std::map<std::string, std::string> items;  // by enumeration name ("Props_Key")

    // Read from the content's config folder; what has no name stays out. In Chinese, every name
    // the Chinese table gives replaces the English one (what it does not name stays English,
    // which the content check refuses for shipped content).
    static ContentNames read(const std::string& resourcesDir,
                             Language language = Language::English);
};

// One step towards the ending, kept as what it is rather than as words, so it is told in the
// language the player reads when it is shown. `action` is the script line that takes it (the
// explorer's action, which a follower of the hints plays after walking to `room`).
struct HintStep {
    enum class Kind {
        Tap,       // tap `hotspot`
        PickUp,    // pick up `item`
        ItemOn,    // drag `item` onto `hotspot`: given to a person, used on a thing
        Use,       // the use button of `item` in the bag
        Combine,   // `item` onto `otherItem` in the bag
        Tiles,     // a move of the locker's tiles
        Rubbish,   // the trash can's rubbish pushed aside
        StepBack,  // close the close-up `room`
        Other,     // nothing a player's words describe: told as the action itself
    };
    Kind kind = Kind::Other;
    std::string item;
    std::string otherItem;
    int hotspot = -1;
    int room = -1;  // the window the step is taken in, -1 for the bag's steps or unknown
    std::string action;

    // The step an action (a line of the script language, as the explorer writes it) takes in
    // `window`; the bag's steps keep no room.
    static HintStep of(const std::string& action, int window);
    Json::Value toJson() const;
    // Empty for a value that is no step (not an object, an unknown kind, no action).
    static std::optional<HintStep> fromJson(const Json::Value& value);
    bool operator==(const HintStep&) const = default;
};

// The one way a step is put in a player's words. It says where the step is taken and names the
// things by what the player sees ("In the corridor: give the old lady a ring"), never quoting
// words the player may not have seen. `names` are the names in `language`.
std::string playerWords(const HintStep& step, const ContentNames& names,
                        Language language = Language::English);
// The same for an action taken in `window` (-1: unknown), in English.
std::string playerWords(const std::string& action, int window, const ContentNames& names);

}  // namespace host
