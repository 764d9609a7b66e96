#pragma once

#include <json/json.h>

#include <string>
#include <vector>

class PopupLayer;

namespace host {

struct GameState;
class StateDigest;

// The world of a game: everything that decides what can happen next but where the player
// stands and what lasts only while a window shows, so the same in every window a player can
// walk to. The explorer merges states by it, and the player's hint table is looked up by it
// (hashed): a change here changes the keys of the shipped hints (run scripts/explore --ship).
// The parts left out, and why leaving them out is sound, are said at each member in the source.
Json::Value worldKey(const GameState& state);
// The same members hashed, with no JSON built: two worlds have one digest exactly when they
// have one worldKey.
void addWorldDigest(const GameState& state, StateDigest& digest);

// Steps a player may take at once, before anything else, without losing a path: picking up a
// prop that lies in sight and waking a hotspot that only talks until tapped. Each only adds to
// what can be done, stays possible until taken and gives the same whenever taken, so a state
// where one is open leads nowhere that the state after it does not. Each is offered only where
// the loaded content shows that (see the source); elsewhere it is explored like any action.
// Read from the window on top.
std::vector<std::string> eagerSteps();
// Whether the hotspot, in that state, only says its first words until tapped.
bool waitsForATap(int hotspotTag, int stateTag);

// The window layer that receives touches: the pop-up when one is open, else the base window.
PopupLayer* layerOnTop();
// Values as a JSON array, sorted when asked.
Json::Value jsonInts(std::vector<int> values, bool sorted);

}  // namespace host
