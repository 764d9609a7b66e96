#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "AssetCatalogue.h"
#include "ContentContract.h"

namespace content_checker {

// One fault of the content: the file it is in, the key within the file, and what is wrong.
struct Problem {
    std::string file;
    std::string key;
    std::string text;

    // "config/pop_Clock.txt: hotspot 3000004 NPC_State: ..." — one line of the report.
    std::string toString() const;
};

// Checks a content tree against what the code needs of it: the tags and state orders the rules
// name, the targets of the states, the pictures and sounds named, and the geometry of boards
// and fixed placements. It reports every problem it finds rather than stopping at the first,
// so a content author fixes a whole round at once.
class ContentChecker {
  public:
    // `root` is an assembled resource directory (with normal/ and sounds/) or the source
    // Resources/ tree (with manifest.json).
    explicit ContentChecker(std::string root);

    std::vector<Problem> check();

  private:
    struct Window {
        std::string file;  // "config/<name>"
        Json::Value root;
        int tag = 0;
        bool popUp = false;
    };

    void loadWindows();
    void checkUniqueTags();
    void checkContract(const WindowContract& contract, const Window& window);
    void checkStateOrder(const Window& window, const HotspotContract& hotspot,
                         const Json::Value& npc);
    void checkTargets(const Window& window);
    void checkWindowAssets(const Window& window);
    void checkBoards(const Window& window);
    void checkFixedPlacements();
    void checkCodePictures();
    void checkProps();
    void checkStrings();

    void requirePicture(const std::string& file, const std::string& key, const std::string& name);
    void requireSound(const std::string& file, const std::string& key, const std::string& name);
    bool readJson(const std::string& relativePath, Json::Value& root);
    const Window* windowByTag(int tag) const;
    float inventoryBarHeight() const;
    void report(std::string file, std::string key, std::string text);

    std::string root_;
    AssetCatalogue assets_;
    std::vector<Window> windows_;
    std::vector<Problem> problems_;
};

}  // namespace content_checker
