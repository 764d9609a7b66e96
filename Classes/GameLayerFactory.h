#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NPC.h"

namespace Json {
class Value;
}

class KroFileUtiles;

// The window registry: reads every window file, builds windows, hotspots and states, binds
// states to their target windows, answers look-ups by tag and writes windows back as JSON.
//
// The registry owns every model object it ever built. A rebuild drops the old windows from the
// look-ups but keeps them alive (retired), so plain pointers held by layers and rules stay valid.
class GameLayerFactory {
  public:
    static GameLayerFactory* getFactory();

    void buildGameWindData();
    void resetGameWindData();
    // Empties the registry and destroys every window, hotspot and state it ever built, the
    // retired ones too. Only for a process in which nothing else points at them (no layer or
    // rule was built from them): tools that read window after window, the fuzz targets.
    void destroyAllGameWinds();

    GameWind* getGameWind(int tag) const;
    // The windows of the registry (not the retired ones).
    const std::vector<GameWind*>& getGameWinds() const { return winds_; }
    std::vector<int> getLoadedGameWindTagVec() const;
    // Saved window copies that the last build found but could not read or parse (a save
    // with such a hole cannot be resumed).
    const std::vector<std::string>& getBrokenSavedCopies() const { return brokenSavedCopies_; }
    std::string getGameWindConfigFileName(int tag) const;
    std::string getGameWindJsonString(int tag) const;
    Json::Value getGameWindJsonValue(GameWind* wind) const;
    Json::Value getNPCJsonValue(NPC* npc) const;
    Json::Value getNPC_StateJsonValue(NPC_State* state) const;

    std::vector<std::string> getAllBgFile() const;
    std::vector<std::string> getAllSpriteFile() const;

    void validateGameWindTagUnique() const;

    // Reads one packaged file as text; ok is false when it could not be read.
    std::string readFile(std::string resourceName, bool& ok) const;
    // Builds one window and adds it to the registry, recording its tag under `fileName`.
    bool parseGameWind(std::string text, std::string fileName = "");
    NPC* parsePNC(const Json::Value& value);
    NPC_State* parsePNC_State(const Json::Value& value);

    // The 19 window files, in reading order (names under "config/").
    static const std::vector<std::string>& getConfigFileNames();

  private:
    GameLayerFactory();
    void bindPendingStates();
    NPC_State* keepState(std::unique_ptr<NPC_State> state);
    NPC* keepNPC(std::unique_ptr<NPC> npc);
    GameWind* keepWind(std::unique_ptr<GameWind> wind);

    KroFileUtiles* fileUtiles_ = nullptr;
    std::vector<GameWind*> winds_;
    std::vector<NPC_State*> pendingStates_;
    std::vector<int> pendingTags_;
    // Declared tag of every file whose text parsed, with that file's name, in reading order.
    std::vector<std::pair<int, std::string>> loadedTags_;
    std::vector<std::string> brokenSavedCopies_;
    // Windows dropped by a rebuild: no longer found by tag, never destroyed.
    std::vector<GameWind*> retiredWinds_;

    // Ownership of everything built (current and retired).
    std::vector<std::unique_ptr<NPC_State>> ownedStates_;
    std::vector<std::unique_ptr<NPC>> ownedNPCs_;
    std::vector<std::unique_ptr<GameWind>> ownedWinds_;
};
