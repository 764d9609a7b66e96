#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The kind of a window: a close-up that pops up over a base scene, or a base scene.
enum NewWindType {
    New_Invalid = -1,
    New_Pop = 0,
    New_Base = 1,
};

// Text form used by the window files. Unknown texts raise the assertion and give New_Invalid.
NewWindType getType(std::string text);
// Unknown values raise the assertion and give "New_Invalid".
std::string getNewWindTypeString(NewWindType type);

class GameWind;
class NPC;

// Listener of one hotspot: the window layer that shows it.
class NPC_CallBack {
  public:
    virtual ~NPC_CallBack() = default;
    // The current state changed with notification.
    virtual void onNPCStateChanged(NPC* npc);
    // The act flag changed.
    virtual void onNPCActiveChanged(NPC* npc);
};

// One state of a hotspot: its pictures, position, messages, sounds and the window a tap leads to.
class NPC_State {
  public:
    NPC_State(std::vector<std::string> messages, std::string fileName, std::string sleepFileName,
              GameWind* wind);
    NPC_State(std::string message, std::string fileName, std::string sleepFileName, GameWind* wind);
    NPC_State(std::string message, GameWind* wind);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The first message, or "" when there is none.
    std::string getMsg() const;
    std::vector<std::string> getMsgVec() const { return messages_; }
    // The words in another language (the state's meaning stays).
    void setMsgVec(std::vector<std::string> messages) { messages_ = std::move(messages); }

    std::string getFileName() const { return fileName_; }
    std::string getSleepFileName() const { return sleepFileName_; }

    std::string getNotNeedMsg() const { return notNeedMsg_; }
    void setNotNeedMsg(std::string msg) { notNeedMsg_ = std::move(msg); }

    std::string getNPCClickedMusicFile() const { return clickedMusic_; }
    void setNpcClickedMusicFile(std::string file) { clickedMusic_ = std::move(file); }
    std::string getNPCActiveMusicFile() const { return activeMusic_; }
    void setNpcActiveMusicFile(std::string file) { activeMusic_ = std::move(file); }
    std::string getNPCSleepMusicFile() const { return sleepMusic_; }
    void setNpcSleepMusicFile(std::string file) { sleepMusic_ = std::move(file); }
    std::string getNPCMusicFile() const { return stateMusic_; }
    void setMusicFile(std::string file) { stateMusic_ = std::move(file); }

    GameWind* getWind() const { return wind_; }
    void setGameWind(GameWind* wind) { wind_ = wind; }

    void setPos(engine::Vec2 pos);
    bool isPosEnale() const { return posEnabled_; }
    // Raises the assertion when the state has no position; still returns the stored point.
    engine::Vec2 getPos() const;

    std::string toString() const;

  private:
    int tag_ = 0;
    engine::Vec2 pos_;
    bool posEnabled_ = false;
    std::vector<std::string> messages_;
    std::string fileName_;
    std::string sleepFileName_;
    std::string notNeedMsg_;
    std::string clickedMusic_;
    std::string activeMusic_;
    std::string sleepMusic_;
    std::string stateMusic_;
    GameWind* wind_ = nullptr;  // not owned
};

// A tappable rectangle of a window with its states; exactly one state is current.
class NPC {
  public:
    // An empty list raises the assertion; the hotspot then has no state, so callers must never
    // build one that way (the registry refuses such hotspots before construction).
    NPC(std::vector<NPC_State*> states, engine::Rect board, engine::Vec2 pos, int tag, int priority,
        bool hot);
    NPC(NPC_State* state, engine::Rect board, engine::Vec2 pos, int tag, int priority, bool hot);

    // First state, inactive, sprite synchronised.
    void init();
    void pushState(NPC_State* state);

    int getTag() const { return tag_; }
    int getPriority() const { return priority_; }
    bool isHot() const { return hot_; }
    engine::Rect getMyBoard() const { return board_; }
    engine::Vec2 getPos() const { return pos_; }
    std::vector<NPC_State*> getMyStateVec() const { return states_; }
    void initZOrder(int zOrder) { zOrder_ = zOrder; }
    int getZOrder() const { return zOrder_; }

    void setCallBack(NPC_CallBack* callBack) { callBack_ = callBack; }
    NPC_CallBack* getCallBack() const { return callBack_; }
    // Null detaches the sprite. The sprite is not retained: the window layer owns it.
    void setRelativedSprite(engine::Sprite* sprite);
    engine::Sprite* getRelativedSprite() const { return sprite_; }

    bool isAct() const { return act_; }
    void setAct(bool act);
    // Lets go of a tap that took the player elsewhere (a close-up, another room): the hotspot
    // shows its resting picture again, with no sound and no rule told, as after a resume.
    void releaseAct();

    NPC_State* getCurrentState() const { return current_; }
    // Position of the current state in the list; 0 when it is not in the list.
    int getCurrentStateIndex() const;
    // The state before the current one; null on the first state.
    NPC_State* getPrevState() const;

    void changeState(int stateTag, bool silent);
    void nextState(bool wrap);
    void setNewState(NPC_State* state, bool silent);

    // Edges included.
    bool pointInMyRect(engine::Vec2 point) const;

  private:
    int indexOfCurrent() const;  // -1 when the current state is not in the list
    void syncSprite();
    static void playOnce(const std::string& sound);

    int tag_;
    int priority_;
    bool hot_;
    engine::Rect board_;
    engine::Vec2 pos_;
    std::vector<NPC_State*> states_;  // not owned
    NPC_State* current_ = nullptr;
    bool act_ = false;
    NPC_CallBack* callBack_ = nullptr;  // not owned
    engine::Sprite* sprite_ = nullptr;  // not owned
    int zOrder_ = 0;
};

// A base scene or a pop-up close-up with its background, sounds and hotspots.
class GameWind {
  public:
    GameWind(std::string bgFile, std::vector<NPC*> npcs, NewWindType type, int tag);
    GameWind(std::string bgFile, NPC* npc, NewWindType type, int tag);

    NewWindType getType() const { return type_; }
    int getTag() const { return tag_; }
    std::string getBGFile() const { return bgFile_; }

    void setMP3File(std::string file) { mp3File_ = std::move(file); }
    std::string getMp3File() const { return mp3File_; }
    void setEffectFile(std::string file) { effectFile_ = std::move(file); }
    std::string getEffectFile() const { return effectFile_; }

    // The background node of the layer that last showed the window; not retained.
    void setRelativedBg(engine::Node* bg) { relativedBg_ = bg; }
    engine::Node* getRelativedBg() const { return relativedBg_; }

    void pushNPC(NPC* npc) { npcs_.push_back(npc); }
    const std::vector<NPC*>& getNPCs() const { return npcs_; }
    // The first hotspot with that tag, or null.
    NPC* getNPC(int tag) const;

  private:
    NewWindType type_;
    int tag_;
    std::string bgFile_;
    std::string mp3File_;
    std::string effectFile_;
    engine::Node* relativedBg_ = nullptr;  // not owned
    std::vector<NPC*> npcs_;               // not owned
};
