#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One snapshot of what the game is, read from the running game in one place (capture). Every
// description of the game's state is a projection of it: the `state` command's JSON, a
// recording's final expectations, the resume comparison, and the explorer's keys
// (host/explorer/StoryProbe). A new piece of state is a member here, read in capture, plus the
// projections that need it.
struct GameState {
    struct Hotspot {
        int window = 0;
        int tag = 0;
        int state = 0;
        // Still in the first state its window file lists (or one that lists none).
        bool inFirstState = false;
        // Selected last in its window: it picks the hotspot's picture.
        bool active = false;
        // Where the current state stands in the hotspot's list: two states may share a tag
        // (the content check refuses it, but a key must not merge them meanwhile).
        int index = 0;
        // Read from the content with it: every state of the hotspot leads to the same window
        // (or every one to none), so its state cannot decide where a tap on it leads.
        bool statesAlike = false;
    };

    int base = -1;  // the base window's tag, -1 for none
    int pop = -1;   // the pop-up's tag, -1 for none
    bool mainMenu = false;
    std::vector<int> bag;   // the kinds carried, one per item, in the bar's order
    std::vector<int> held;  // the kinds ever picked up in this game, ascending
    // The windows built so far, in load order, and every hotspot of theirs with a state,
    // window by window, in its file's order.
    std::vector<int> windows;
    std::vector<Hotspot> hotspots;
    int masks = 0;
    bool cabinet = false;
    // The locker's board: the cell of each tile as the board holds them (0 before it is built),
    // and whether it was laid out in this game (a resumed board counts).
    std::vector<int> boardCells;
    bool tilesLaidOut = false;
    // The trash can's rubbish: pieces left, and the ones (by list index) lying over the ring.
    int rubbishLeft = 0;
    std::vector<int> rubbishOverRing;
    // The kinds whose picture lies in sight in the window on top, to be picked up.
    std::vector<int> lying;
    bool barOut = false;
    bool detailOpen = false;
    std::string message;  // the text in the message bar, empty when none shows

    static GameState capture();
};

// What the `state` command prints: every member above, kinds by their names.
Json::Value stateJson(const GameState& state);

// The part of `stateJson` a save must keep, so a resumed game is the game that was left. Every
// resume check compares this: the script's `expect-resume` (and the monkey through it) and the
// explorer's save-and-resume of every state. See the source for why each member is in or out.
Json::Value resumeKey(const Json::Value& stateJson);

// The game's state as script expectations, for the end of a recording: the base window (or the
// main menu), the pop-up, every item kind in the bar with its count, every hotspot that left
// its first state, and the used-mask count. Replaying the recording checks that the same
// touches lead to the same state.
std::vector<std::string> recordingExpectations(const GameState& state);

// Whether the hotspot's state can be left out of a key without losing a path, given the kinds
// ever held: the one place that proves it (see the source). Only the content and the rules
// decide; no hotspot is left out for its tag alone.
bool hotspotStateDecidesNothing(const GameState::Hotspot& hotspot, const std::vector<int>& held);

// A hotspot's state as the keys write it, "TAG#INDEX": its tag and its place in the list.
std::string hotspotStateText(int stateTag, int index);

// A key as a hash (FNV-1a, 64 bits) of its members, each number as eight bytes and each list
// with its length first, so two keys are equal exactly when their members are (up to a
// collision, about one in 10^10 for a hundred thousand keys).
class StateDigest {
  public:
    void add(std::int64_t value);
    void add(const std::vector<int>& values);
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Everything the game is but the message text (which passes and decides nothing), hashed: two
// states with the same digest are the same state member for member. What the explorer checks
// its reductions against.
std::uint64_t unreducedDigest(const GameState& state);
// The locker's tiles as a player meets them: a board never laid out (all 0) is laid out
// scrambled the first time, or solved once the cabinet is open.
std::vector<int> tilesAsMet(const std::vector<int>& cells, bool cabinetOpen);

// The value as one line of JSON, members in name order.
std::string compactJson(const Json::Value& value);

}  // namespace host
