#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace content_checker {

// What a hotspot is to the rules.
enum class HotspotRole {
    // The rules "advance" it along its state list, so its states carry exactly the tags of
    // `stateOrder`, in that order, and every one leads to `target`.
    Stepped,
    // A way to another window (`target`) or a thing to look at (-1): one state with a tag of its
    // own (70xxxxx) that nothing else in the game uses, so a rule naming it can mean only this.
    Passage,
    // Someone who gives hints: three states with tags of their own, leading nowhere.
    Talker,
};

// A hotspot that the puzzle rules refer to by tag.
struct HotspotContract {
    int tag;
    HotspotRole role;
    std::vector<int> stateOrder;  // for a stepped hotspot
    int target;                   // where its states lead; -1: nowhere
    bool hot;                     // its message shows when its window opens
};

// One window file of the content: the tag and type the rules and the director rely on, and the
// hotspots that live in it (all of them: a hotspot the rules do not know is a fault too).
struct WindowContract {
    std::string fileName;  // without "config/"
    int tag;
    bool popUp;
    std::vector<HotspotContract> hotspots;
};

// A picture the code places itself at a fixed point (centre) in a pop-up window's own space.
struct FixedPlacement {
    int windowTag;
    std::string picture;
    engine::Vec2 centre;
    // Used when the picture's real size cannot be read (it is missing): the rule still needs
    // at least this much room around the point.
    engine::Size minimumSize;
};

// A sound the story needs from a hotspot's states (or, with hotspot 0, from anything in the
// window `window`): the player hears what a step does.
struct StorySound {
    int window;
    int hotspot;
    std::string sound;
};

// A picture the code draws at a size its layout formulas are written for.
struct SizedPicture {
    std::string picture;
    engine::Size size;
};

// The content contract, compiled in: what the rules and the fixed code expect of the data.
class ContentContract {
  public:
    static const std::vector<WindowContract>& windows();
    static const std::vector<FixedPlacement>& fixedPlacements();
    // Pictures named by code rather than by content (inventory, bars, menus, loading screen).
    static const std::vector<std::string>& codePictures();
    // The code pictures whose size the layout relies on.
    static const std::vector<SizedPicture>& sizedCodePictures();
    static const std::vector<std::string>& stringKeys();
    // Sounds the code plays by name.
    static const std::vector<std::string>& codeSounds();
    static const std::vector<StorySound>& storySounds();
    // For each hotspot, the states whose item rules answer with the state's not-needed message.
    static const std::map<int, std::vector<int>>& notNeededStates();
    // Windows a rule swaps to without any hotspot leading there.
    static const std::vector<int>& ruleTargets();
    // The confirmation boards and the two buttons laid over each.
    static const std::map<std::string, std::vector<std::string>>& confirmationBoards();

    // The picture whose height is the unfolded inventory bar; base-window boards must stay above.
    static constexpr const char* kInventoryBarPicture = "packsack_bg.png";
    // The message bar along the top edge; base-window boards must stay below it.
    static constexpr const char* kMessageBarPicture = "dialog_frame.png";
    static constexpr float kBaseWidth = 1024.f;
    static constexpr float kBaseHeight = 768.f;
    static constexpr int kStartWindow = 1000003;
    // The bar's menu buttons (restart, exit, home) stand in the bottom right corner, above the
    // folded bar: no board of a base window may lie under them.
    static constexpr float kBarButtonsLeft = 880.f;
    static constexpr float kBarButtonsTop = 230.f;
    // An inventory picture is drawn shrunk into a bar cell; below this it would be a blur.
    static constexpr float kLeastItemPictureSide = 100.f;
    // The locker's tiles fill the cells of its grid.
    static constexpr float kTileSide = 160.f;
};

}  // namespace content_checker
