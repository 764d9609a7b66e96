#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"

namespace content_checker {

// A hotspot that the puzzle rules refer to by tag. When `stateOrder` is empty only its presence
// matters; otherwise its states must carry exactly these tags in this order, because the rules
// "advance" hotspots along their state list.
struct HotspotContract {
    int tag;
    std::vector<int> stateOrder;
};

// One window file of the content: the tag and type the rules and the director rely on, and the
// hotspots that must live in it.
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

// The content contract, compiled in: what the rules and the fixed code expect of the data.
class ContentContract {
  public:
    static const std::vector<WindowContract>& windows();
    static const std::vector<FixedPlacement>& fixedPlacements();
    // Pictures named by code rather than by content (inventory, bars, menus, loading screen).
    static const std::vector<std::string>& codePictures();
    static const std::vector<std::string>& stringKeys();

    // The picture whose height is the unfolded inventory bar; base-window boards must stay above.
    static constexpr const char* kInventoryBarPicture = "packsack_bg.png";
    static constexpr const char* kMessageBarPicture = "dialog_frame.png";
    static constexpr float kBaseWidth = 1024.f;
    static constexpr float kBaseHeight = 768.f;
};

}  // namespace content_checker
