/*
 * Checks how host::withHotspotStates merges a saved window with an edited one: hotspots are
 * matched by tag, the saved state index is carried over, and the words come from the edited text.
 * window() builds both inputs as JSON text, and statesOf() turns the result back into a map from
 * tag to state index, so the order of the hotspots does not matter. Input that is no window gives
 * an empty result and a reason in the error argument.
 */
#include "host/game/LiveReload.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include "JsonReading.h"

namespace {

// A window of hotspots with `states` states each, in the state `current` each.
std::string window(const std::vector<int>& tags, const std::vector<int>& states,
                   const std::vector<int>& current, const std::string& words) {
    Json::Value root(Json::objectValue);
    root["tag"] = 1000003;
    root["npc_vec"] = Json::Value(Json::arrayValue);
    // The three vectors are read in parallel, so states and current need an entry for each tag.
    for (std::size_t i = 0; i < tags.size(); ++i) {
        Json::Value hotspot(Json::objectValue);
        hotspot["tag"] = tags[i];
        hotspot["currentStateIndex"] = current[i];
        hotspot["NPC_State"] = Json::Value(Json::arrayValue);
        for (int s = 0; s < states[i]; ++s) {
            Json::Value state(Json::objectValue);
            state["tag"] = 7000000 + s;
            state["messagesVec"][0]["msg"] = words;
            hotspot["NPC_State"].append(state);
        }
        root["npc_vec"].append(hotspot);
    }
    return JsonReading::writeStyled(root);
}

std::map<int, int> statesOf(const std::string& text) {
    Json::Value root;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(JsonReading::parse(text, root));
    std::map<int, int> states;
    for (const Json::Value& hotspot : root["npc_vec"])
        states[hotspot["tag"].asInt()] = hotspot["currentStateIndex"].asInt();
    return states;
}

TEST(WithHotspotStates, EachHotspotKeepsItsSavedStateInTheNewFile) {
    const std::string saved = window({2000003, 2000004}, {3, 2}, {2, 1}, "old words");
    // The new file lists the hotspots the other way round, adds one and has new words.
    const std::string edited =
        window({2000004, 2000003, 2000009}, {2, 3, 2}, {0, 0, 1}, "new words");
    std::string error;
    const std::string merged = host::withHotspotStates(saved, edited, error);
    EXPECT_EQ(error, "");
    // 2000009 is not in the save, so it keeps the 1 of the edited file.
    EXPECT_EQ(statesOf(merged), (std::map<int, int>{{2000003, 2}, {2000004, 1}, {2000009, 1}}));
    EXPECT_NE(merged.find("new words"), std::string::npos);
    EXPECT_EQ(merged.find("old words"), std::string::npos);
}

TEST(WithHotspotStates, AStateTheNewFileNoLongerHasStartsAgainAtTheFirst) {
    const std::string saved = window({2000003}, {3}, {2}, "");
    const std::string edited = window({2000003}, {2}, {1}, "");
    std::string error;
    // The saved index 2 needs three states and the new file has two, so the result is 0, neither
    // the saved 2 nor the edited file's own 1.
    EXPECT_EQ(statesOf(host::withHotspotStates(saved, edited, error)),
              (std::map<int, int>{{2000003, 0}}));
}

TEST(WithHotspotStates, TextsThatAreNoWindowAreRefusedWithTheReason) {
    const std::string good = window({2000003}, {1}, {0}, "");
    const struct {
        std::string saved;
        std::string edited;
        const char* reason;
    } cases[] = {
        {"{ cut short", good, "the save's copy is no window"},
        {good, "[1, 2]", "the window file is no window"},
        {good, "{\"tag\": 1}", "the window file is no window"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(host::withHotspotStates(c.saved, c.edited, error), "") << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace
