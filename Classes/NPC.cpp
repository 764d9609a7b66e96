/*
 * Keeps the changing state of a window's hotspots and passes each change on. An NPC points at one
 * current NPC_State and holds an act flag; setNewState and setAct change these, then update the
 * sprite, play a sound and tell the listener. The sprite's position and picture are worked out
 * from both values in syncSprite. States, windows, sprites and listeners are held as plain
 * pointers that nothing here deletes, so they must outlive their use or be detached first.
 */
#include "NPC.h"

#include <cstdio>

#include "GameAssert.h"
#include "Music.h"
#include "ResourcePathManager.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace {

const char* const kNpcSource = "jni/../../Classes/NPC";
const char* const kTypeSource = "jni/../../Classes/GameLayerFactory";

}  // namespace

NewWindType getType(std::string text) {
    if (text == "New_Invalid")
        return New_Invalid;
    if (text == "New_Pop")
        return New_Pop;
    if (text == "New_Base")
        return New_Base;
    // Reached only by a text that matches none of the three names exactly; "New_Invalid" itself is
    // accepted without an assertion.
    GameAssert::raise(kTypeSource, "getType", 49);
    return New_Invalid;
}

std::string getNewWindTypeString(NewWindType type) {
    switch (type) {
        case New_Invalid:
            return "New_Invalid";
        case New_Pop:
            return "New_Pop";
        case New_Base:
            return "New_Base";
    }
    // The switch covers each enumerator, so only a number cast to the type from outside the
    // enumeration gets here.
    GameAssert::raise(kTypeSource, "getNewWindTypeString", 65);
    return "New_Invalid";
}

void NPC_CallBack::onNPCStateChanged(NPC*) {}
void NPC_CallBack::onNPCActiveChanged(NPC*) {}

// ---------------------------------------------------------------- NPC_State

NPC_State::NPC_State(std::vector<std::string> messages, std::string fileName,
                     std::string sleepFileName, GameWind* wind)
    : messages_(std::move(messages)),
      fileName_(std::move(fileName)),
      sleepFileName_(std::move(sleepFileName)),
      wind_(wind) {}

// The message becomes a list of one, even when it is empty: "" gives a list holding one empty
// string, not an empty list.
NPC_State::NPC_State(std::string message, std::string fileName, std::string sleepFileName,
                     GameWind* wind)
    : NPC_State(std::vector<std::string>{std::move(message)}, std::move(fileName),
                std::move(sleepFileName), wind) {}

NPC_State::NPC_State(std::string message, GameWind* wind)
    : NPC_State(std::move(message), "", "", wind) {}

std::string NPC_State::getMsg() const {
    return messages_.empty() ? "" : messages_.front();
}

// Once set, the position stays enabled, and syncSprite places the sprite here instead of at the
// hotspot's own position.
void NPC_State::setPos(engine::Vec2 pos) {
    pos_ = pos;
    posEnabled_ = true;
}

engine::Vec2 NPC_State::getPos() const {
    if (!posEnabled_)
        GameAssert::raise(kNpcSource, "getPos", 107);
    return pos_;
}

std::string NPC_State::toString() const {
    return "NPC_State : tag = " + std::to_string(tag_) + ",fileName = " + fileName_ +
           ",sleepFileName = " + sleepFileName_;
}

// ---------------------------------------------------------------- NPC

NPC::NPC(std::vector<NPC_State*> states, engine::Rect board, engine::Vec2 pos, int tag,
         int priority, bool hot)
    : tag_(tag), priority_(priority), hot_(hot), board_(board), pos_(pos) {
    // Null entries are dropped before the emptiness check, so a list of nulls counts as empty.
    // With pushState refusing null too, states_ holds no null and changeState can read each tag
    // unchecked.
    for (NPC_State* state : states) {
        if (state)
            states_.push_back(state);
    }
    if (states_.empty())
        GameAssert::raise(kNpcSource, "NPC", 115);
    current_ = states_.empty() ? nullptr : states_.front();
}

NPC::NPC(NPC_State* state, engine::Rect board, engine::Vec2 pos, int tag, int priority, bool hot)
    : tag_(tag), priority_(priority), hot_(hot), board_(board), pos_(pos) {
    if (state) {
        states_.push_back(state);
    } else {
        GameAssert::raise(kNpcSource, "NPC", 132);
    }
    current_ = states_.empty() ? nullptr : states_.front();
}

// Resets silently: no sound is played and the listener is not told, unlike in setNewState and
// setAct.
void NPC::init() {
    current_ = states_.empty() ? nullptr : states_.front();
    act_ = false;
    syncSprite();
}

void NPC::pushState(NPC_State* state) {
    if (!state)
        return;
    states_.push_back(state);
    if (!current_)
        current_ = state;
}

void NPC::setRelativedSprite(engine::Sprite* sprite) {
    sprite_ = sprite;
    syncSprite();
}

// Compares pointers and gives the first match. If a list held A, B, A, the last A would be found
// at 0 and nextState would go to B.
int NPC::indexOfCurrent() const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i] == current_)
            return static_cast<int>(i);
    }
    return -1;
}

// A result of 0 can mean the first state or one that is not listed; code that must tell them apart
// needs indexOfCurrent.
int NPC::getCurrentStateIndex() const {
    const int index = indexOfCurrent();
    return index < 0 ? 0 : index;
}

NPC_State* NPC::getPrevState() const {
    const int index = indexOfCurrent();
    return index > 0 ? states_[static_cast<std::size_t>(index) - 1] : nullptr;
}

void NPC::playOnce(const std::string& sound) {
    if (!sound.empty())
        Music::sharedMusicPlayer()->playEffectSound(sound, false);
}

// An active hotspot uses the state's file name, a resting one its sleep file name. The position is
// applied even when the picture name is empty.
void NPC::syncSprite() {
    if (!sprite_ || !current_)
        return;
    sprite_->setPosition(current_->isPosEnale() ? current_->getPos() : pos_);
    const std::string picture = act_ ? current_->getFileName() : current_->getSleepFileName();
    // An empty name keeps whatever picture the sprite shows.
    if (picture.empty())
        return;
    sprite_->initWithFile(ResourcePathManager::getManager()->getPath(picture));
}

// Setting the current state again does nothing, so its sound does not repeat. A silent change
// moves only the pointer: the sprite keeps the old picture until something else calls syncSprite.
// The state need not be in the list.
void NPC::setNewState(NPC_State* state, bool silent) {
    if (!state || state == current_)
        return;
    current_ = state;
    if (silent)
        return;
    // The state sound plays before the picture changes; the listener hears last.
    playOnce(current_->getNPCMusicFile());
    syncSprite();
    if (callBack_)
        callBack_->onNPCStateChanged(this);
}

// The first state with the tag wins; an unknown tag leaves the current state as it is.
void NPC::changeState(int stateTag, bool silent) {
    for (NPC_State* state : states_) {
        if (state->getTag() == stateTag) {
            setNewState(state, silent);
            return;
        }
    }
    engine::log("Waring : NPC::changeState --> can not found the State which tag = %d", stateTag);
}

// With three states, index 0 leads to 1 and 1 to 2; from 2 only wrap leads on, back to 0. With a
// single state, wrapping picks the current one again and setNewState ignores it.
void NPC::nextState(bool wrap) {
    if (states_.empty()) {
        engine::log("NPC have no next state!");
        return;
    }
    const int index = indexOfCurrent();
    const int last = static_cast<int>(states_.size()) - 1;
    if (index < last) {
        // With no position (current not in the list) the first state follows.
        setNewState(states_[static_cast<std::size_t>(index + 1)], false);
        return;
    }
    if (wrap)
        setNewState(states_.front(), false);
    engine::log("NPC have no next state!");
}

// The early return lets a caller put a whole list of hotspots to rest without replaying sounds or
// notifying for those already resting.
void NPC::setAct(bool act) {
    if (act_ == act)
        return;
    act_ = act;
    // The picture switches first, then the sound plays, then the listener hears.
    syncSprite();
    if (current_)
        playOnce(act_ ? current_->getNPCActiveMusicFile() : current_->getNPCSleepMusicFile());
    if (callBack_)
        callBack_->onNPCActiveChanged(this);
}

void NPC::releaseAct() {
    if (!act_)
        return;
    act_ = false;
    syncSprite();
}

bool NPC::pointInMyRect(engine::Vec2 point) const {
    return board_.containsPoint(point);
}

// ---------------------------------------------------------------- GameWind

GameWind::GameWind(std::string bgFile, std::vector<NPC*> npcs, NewWindType type, int tag)
    : type_(type), tag_(tag), bgFile_(std::move(bgFile)), npcs_(std::move(npcs)) {}

// Starts from an empty list so that a null hotspot gives a window with none, not a list holding
// null.
GameWind::GameWind(std::string bgFile, NPC* npc, NewWindType type, int tag)
    : GameWind(std::move(bgFile), std::vector<NPC*>{}, type, tag) {
    if (npc)
        npcs_.push_back(npc);
}

// The null check is needed because the list constructor and pushNPC store whatever pointer they
// get.
NPC* GameWind::getNPC(int tag) const {
    for (NPC* npc : npcs_) {
        if (npc && npc->getTag() == tag)
            return npc;
    }
    return nullptr;
}
