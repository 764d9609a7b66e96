#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/action.h"
#include "engine/geometry.h"

class IBorder;

namespace engine {
class Label;
class Node;
class Ref;
class Sprite;
}  // namespace engine

// Stateless helpers over engine nodes, sprites, actions and labels.
//
// Frame animations take picture names already resolved to packaged paths. "Loop" means
// endless: the looping animations from createAction / createAction_pList are repeated
// 4294967295 times, which never ends in practice and, unlike a repeat-forever action, can still
// stand inside a sequence.
//
// Call-back variants: a node call-back is a target object plus one of its member functions
// taking the node that ran the action (`void (T::*)(engine::Node*)`), or any
// std::function<void(engine::Node*)>. The target is not retained; it must outlive the action.
// An object call-back is a std::function<void(engine::Ref*)> that receives the object given
// with it; that object is retained until the action is destroyed.
class SpriteHelper {
  public:
    using NodeCallback = std::function<void(engine::Node*)>;
    using ObjectCallback = std::function<void(engine::Ref*)>;

    // Formatted names are built in a buffer of this size (results are cut to 127 characters).
    static constexpr int kFormatBufferSize = 128;
    // The repeat count that serves as endless repetition.
    static constexpr unsigned int kEndlessRepeat = 4294967295u;

    // --- frame animations ---------------------------------------------------------------
    // Null (logged) when one of the pictures cannot be loaded.
    static engine::FiniteTimeAction* createAction(const std::string* names, int count, float delay,
                                                  bool loop);
    // Frames from the sprite-frame cache (the sheet must be loaded). Under a content scale
    // factor of 2 every ".png" in the names becomes "-ipadhd.png", in the caller's array.
    static engine::FiniteTimeAction* createAction_pList(std::string* names, int count, float delay,
                                                        bool loop);
    // The names are `format` filled with first, first + 1, ... first + count - 1.
    static engine::FiniteTimeAction* easyCreateAction(const std::string& format, int first,
                                                      int count, float delay, bool loop);
    static engine::FiniteTimeAction* easyCreateAction_pList(const std::string& format, int first,
                                                            int count, float delay, bool loop);
    // Runs the animation on the sprite (endless with a repeat-forever action when looping) and
    // returns the running action. Missing pictures are not checked for.
    static engine::Action* playFrameAction(engine::Sprite* sprite, const std::string* names,
                                           int count, float delay, bool loop);
    // Loads the sheet into the frame cache, shows `firstFrameName` on the sprite and runs the
    // named frames on it without end.
    static engine::Action* playFrameAction(engine::Sprite* sprite, const std::string& plistFile,
                                           const std::string& firstFrameName,
                                           const std::string* names, int count, float delay);

    // --- actions ending in a call-back --------------------------------------------------
    // The action, then the call-back with the node that ran the sequence.
    static engine::FiniteTimeAction* createAction(engine::FiniteTimeAction* action,
                                                  NodeCallback callback);
    template <class T>
    static engine::FiniteTimeAction* createAction(engine::FiniteTimeAction* action, T* target,
                                                  void (T::*callback)(engine::Node*)) {
        return createAction(action, bindNodeCallback(target, callback));
    }
    template <class T>
    static engine::FiniteTimeAction* easyCreateAction(const std::string& format, int first,
                                                      int count, float delay, T* target,
                                                      void (T::*callback)(engine::Node*)) {
        return createAction(easyCreateAction(format, first, count, delay, false),
                            bindNodeCallback(target, callback));
    }
    template <class T>
    static engine::FiniteTimeAction* easyCreateAction_pList(const std::string& format, int first,
                                                            int count, float delay, T* target,
                                                            void (T::*callback)(engine::Node*)) {
        return createAction(easyCreateAction_pList(format, first, count, delay, false),
                            bindNodeCallback(target, callback));
    }
    // The action, then the call-back with `object`.
    static engine::FiniteTimeAction* createAction(engine::FiniteTimeAction* action,
                                                  ObjectCallback callback, engine::Ref* object);
    static engine::FiniteTimeAction* easyCreateAction(const std::string& format, int first,
                                                      int count, float delay, engine::Ref* object,
                                                      ObjectCallback callback);

    // --- other actions ------------------------------------------------------------------
    // `times` times: fade to `from`, then to `to`, each over `duration`.
    static engine::FiniteTimeAction* createFadeBetweenAction(std::uint8_t from, std::uint8_t to,
                                                             float duration, int times);
    // The same with a wait of `pause` seconds after each pair of fades.
    static engine::FiniteTimeAction* createFadeBetweenAction(std::uint8_t from, std::uint8_t to,
                                                             float duration, float pause,
                                                             int times);
    // Runs a move-to and a scale-to side by side on the node, each after `delay` when it is
    // above 0. Returns the running action (null for a null node).
    static engine::Action* moveWithScale(engine::Node* node, const engine::Vec2& target,
                                         float scale, float duration, float delay);

    // --- node trees ---------------------------------------------------------------------
    // The node and its direct children (grandchildren are left alone); null does nothing.
    static void pauseNodeAndChildren(engine::Node* node);
    static void resumeNodeAndChildren(engine::Node* node);
    static void pauseSubNodeAndChildrenInParentNodeByTag(engine::Node* parent, int tag);
    static void resumeSubNodeAndChildrenInParentNodeByTag(engine::Node* parent, int tag);

    // --- overlap tests and positions ----------------------------------------------------
    static bool isCross(const engine::Rect& a, const engine::Rect& b);
    // Treats positions as centres: true when both centre distances are strictly below half
    // the summed bounding-box sizes. False when either sprite is null.
    static bool isCross(engine::Sprite* a, engine::Sprite* b);
    // Any rectangle of A's border against any of B's, their origins moved to world space.
    static bool isCross(const IBorder* borderA, engine::Node* nodeA, const IBorder* borderB,
                        engine::Node* nodeB);
    static bool pointInBorder(const IBorder* border, const engine::Vec2& point);
    static engine::Vec2 getLeftBottomPos(engine::Node* node, const engine::Size& containerSize,
                                         float dx, float dy);

    // --- texts, labels and time ---------------------------------------------------------
    // `format` holds one integer conversion.
    static std::string splicingNum_String(const std::string& format, int number);
    // A label in "AdobeGothicStd-Bold", added to the parent when one is given.
    static engine::Label* createLabelTTF(const std::string& text, engine::Node* parent,
                                         float fontSize);
    static engine::Label* createLabelTTF(int number, engine::Node* parent, float fontSize);
    // Time of day in milliseconds from the engine clock; wraps in 32 bits, so only differences
    // are meaningful.
    static std::int32_t millisecondNow();
    static std::string& replace_all_distinct(std::string& text, const std::string& oldText,
                                             const std::string& newText);

  private:
    template <class T>
    static NodeCallback bindNodeCallback(T* target, void (T::*callback)(engine::Node*)) {
        return [target, callback](engine::Node* node) {
            if (target && callback)
                (target->*callback)(node);
        };
    }
};
