#pragma once

#include "ContentContract.h"
#include "ContentJson.h"

namespace content_checker {

// The windows held to what the story needs of them beyond their tags and state orders: every
// hotspot the rules know and no other, each in the role the rules give it (a passage with one
// state leading where the story goes, a talker with three hint states, a stepped hotspot whose
// states all lead where the rules say), starting in its first state, hot where its message must
// show at once; the texts and sounds the rules answer with; and a map the player can walk from
// the start to every window and back from every room.
class StoryCheck {
  public:
    StoryCheck(const WindowFiles& windows, Problems& problems)
        : windows_(windows), problems_(problems) {}
    void check();

  private:
    void checkHotspotSet(const WindowContract& contract, const WindowFile& window);
    void checkHotspot(const WindowFile& window, const HotspotContract& hotspot,
                      const Json::Value& npc);
    void checkStepped(const WindowFile& window, const HotspotContract& hotspot,
                      const Json::Value& npc);
    void checkPassage(const WindowFile& window, const HotspotContract& hotspot,
                      const Json::Value& npc);
    void checkTalker(const WindowFile& window, const Json::Value& npc);
    // The tags of passages' and talkers' states are used by no other state in the game.
    void checkOwnTagsUnique();
    void checkNotNeededMessages();
    void checkStorySounds();
    void checkMap();

    void report(const std::string& file, const std::string& key, const std::string& text);
    const WindowFile* windowOf(const WindowContract& contract) const;

    const WindowFiles& windows_;
    Problems& problems_;
};

}  // namespace content_checker
