#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "engine/geometry.h"

namespace content_checker {

// One fault of the content: the file it is in, the key within the file, and what is wrong.
struct Problem {
    std::string file;
    std::string key;
    std::string text;

    // "config/pop_Clock.txt: hotspot 3000004 NPC_State: ..." — one line of the report.
    std::string toString() const;
};

using Problems = std::vector<Problem>;

// A window file as read: its path ("config/<name>"), its JSON, and the tag and type it claims.
struct WindowFile {
    std::string file;
    Json::Value root;
    int tag = 0;
    bool popUp = false;
};

using WindowFiles = std::vector<WindowFile>;

// Content is untrusted input: a member of something that is not an object reads as null, and a
// value of the wrong type reads as the empty default, so one malformed entry cannot stop the
// check of the rest (jsoncpp would throw on such access).
const Json::Value& field(const Json::Value& value, const char* key);
std::string textOf(const Json::Value& value);
int intOf(const Json::Value& value);
float floatOf(const Json::Value& value);
// Whether a text has nothing but white space.
bool isBlank(const std::string& text);
// A hotspot's list of hotspots and states; empty when it is not an array.
const Json::Value& hotspotsOf(const Json::Value& window);
const Json::Value& statesOf(const Json::Value& npc);
const WindowFile* windowWithTag(const WindowFiles& windows, int tag);

// "hotspot 2000001", "hotspot 2000001 state 7020001": the keys problems are reported under.
std::string hotspotKey(const Json::Value& npc);
std::string stateKey(const Json::Value& npc, const Json::Value& state);
std::string joinTags(const std::vector<int>& tags);
std::string describeRect(const engine::Rect& rect);
std::string describeNumber(float value);
std::string describeSize(const engine::Size& size);

bool insideSpace(const engine::Rect& rect, const engine::Size& space);
bool rectInside(const engine::Rect& inner, const engine::Rect& outer);
// Whether two rectangles share some area (touching edges do not).
bool rectsOverlap(const engine::Rect& a, const engine::Rect& b);
engine::Rect centredRect(const engine::Vec2& centre, const engine::Size& size);
// A hotspot's board (where taps hit it), in window points with y up.
engine::Rect boardOf(const Json::Value& npc);
// Where a state's picture is centred: the state's own position, or else the hotspot's.
engine::Vec2 stateCentre(const Json::Value& npc, const Json::Value& state);

}  // namespace content_checker
