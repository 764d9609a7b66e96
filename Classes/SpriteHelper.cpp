/*
 * Builds frame animations, fades and moves out of engine actions, and answers overlap, naming and
 * label questions for nodes. The animation builders share one path: a name pattern is expanded
 * into names, the names become sprite frames through the texture cache or the sprite-frame cache,
 * and the frames become an animation that may be repeated. The createAction family hands back an
 * action that is not yet running, while playFrameAction and moveWithScale start it on the node
 * given. No state is kept here between calls; what calls share are the director's caches, so a
 * sheet must be in the frame cache before its frames are asked for by name.
 */
#include "SpriteHelper.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "IBorder.h"
#include "ResourcePathManager.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"

namespace {

const char* const kLabelFont = "AdobeGothicStd-Bold";

// The list may be empty when no name gave a frame; it is passed on unchanged.
engine::Animate* animateFrames(const std::vector<engine::SpriteFrame*>& frames, float delay) {
    return engine::Animate::create(engine::Animation::create(frames, delay));
}

engine::FiniteTimeAction* repeatEndlesslyIf(engine::FiniteTimeAction* action, bool loop) {
    if (!loop)
        return action;
    return engine::Repeat::create(action, SpriteHelper::kEndlessRepeat);
}

// A frame of each picture; false (logged) as soon as one cannot be loaded.
bool loadWholeTextureFrames(const std::string* names, int count, bool reportMissing,
                            std::vector<engine::SpriteFrame*>& frames) {
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    for (int i = 0; i < count; ++i) {
        engine::Texture2D* texture = textures->addImage(names[i]);
        if (!texture) {
            // The flag picks the policy: createAction passes true and gives up on the first
            // missing picture, playFrameAction passes false and plays what is there.
            if (reportMissing) {
                engine::log("SpriteHelper::createAction can not find the file : %s",
                            names[i].c_str());
                // Frames gathered so far stay in the caller's vector, so on false the caller must
                // drop them, as createAction does.
                return false;
            }
            // Without the check a missing picture simply contributes no frame.
            continue;
        }
        const engine::Size size = texture->getContentSize();
        // The frame covers the whole picture: a 64 x 32 texture gives the rectangle (0, 0, 64,
        // 32).
        frames.push_back(
            engine::SpriteFrame::create(texture, engine::Rect(0.f, 0.f, size.width, size.height)));
    }
    return true;
}

// Frames of the sprite-frame cache; a name the cache does not know is logged and skipped, so a
// sheet that lacks a frame shortens the animation instead of handing it a null frame.
std::vector<engine::SpriteFrame*> cachedFrames(const std::string* names, int count) {
    engine::SpriteFrameCache* cache = engine::Director::getInstance()->getSpriteFrameCache();
    std::vector<engine::SpriteFrame*> frames;
    // Order is kept and gaps close up: for names a, b, c with b unknown, the result is the frames
    // of a and c.
    for (int i = 0; i < count; ++i) {
        engine::SpriteFrame* frame = cache->getSpriteFrame(names[i]);
        if (!frame) {
            engine::log("SpriteHelper::createAction_pList can not find the frame : %s",
                        names[i].c_str());
            continue;
        }
        frames.push_back(frame);
    }
    return frames;
}

// With "run_%02d.png", first 3 and count 2 this gives "run_03.png" and "run_04.png". A count of
// zero or less gives an empty list.
std::vector<std::string> formattedNames(const std::string& format, int first, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(SpriteHelper::splicingNum_String(format, first + i));
    }
    return names;
}

// The action (when there is one) followed by the call-back action.
engine::FiniteTimeAction* followedBy(engine::FiniteTimeAction* action,
                                     engine::FiniteTimeAction* callback) {
    std::vector<engine::FiniteTimeAction*> steps;
    // A null action is skipped rather than treated as an error. When createAction returned null
    // for a missing picture, the call-back still runs, so code waiting for it is not left hanging.
    if (action)
        steps.push_back(action);
    steps.push_back(callback);
    return engine::Sequence::create(steps);
}

// The way to `from` is a timed fade too, not an instant set, so one round lasts twice `duration`:
// 0.5 gives 1 second.
engine::FiniteTimeAction* fadePair(std::uint8_t from, std::uint8_t to, float duration) {
    return engine::Sequence::create(engine::FadeTo::create(duration, from),
                                    engine::FadeTo::create(duration, to));
}

// Clamping matters because a plain cast would turn -1 into 4294967295, the very count used as
// endless repetition.
unsigned int repeatCount(int times) {
    return times > 0 ? static_cast<unsigned int>(times) : 0u;
}

engine::FiniteTimeAction* afterDelay(float delay, engine::FiniteTimeAction* action) {
    if (delay <= 0.f)
        return action;
    return engine::Sequence::create(engine::DelayTime::create(delay), action);
}

// Visits the node first, then goes one level down. The visits used here only pause or resume, so
// they leave the child list alone while it is walked.
template <class Visit>
void forNodeAndChildren(engine::Node* node, Visit visit) {
    if (!node)
        return;
    visit(node);
    for (engine::Node* child : node->getChildren())
        visit(child);
}

// Each direct child with the tag is visited, not just the first, and its own children follow. The
// parent itself is not visited.
template <class Visit>
void forTaggedChildren(engine::Node* parent, int tag, Visit visit) {
    if (!parent)
        return;
    // A snapshot: a visit must not be disturbed by the parent's children changing.
    const std::vector<engine::Node*> children = parent->getChildren();
    for (engine::Node* child : children) {
        if (child->getTag() == tag)
            forNodeAndChildren(child, visit);
    }
}

// A position is expressed in the parent's space, so the parent does the conversion; a node without
// one is taken to be in world space already.
engine::Vec2 worldPosition(engine::Node* node) {
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Works on a copy, so the border's own rectangle is untouched. Width and height are carried over
// as they are, without the node's scale or rotation.
engine::Rect withWorldOrigin(engine::Rect rect, engine::Node* node) {
    rect.origin = node->convertToWorldSpace(rect.origin);
    return rect;
}

}  // namespace

engine::FiniteTimeAction* SpriteHelper::createAction(const std::string* names, int count,
                                                     float delay, bool loop) {
    std::vector<engine::SpriteFrame*> frames;
    // A null name list skips loading and goes on with no frames; the null returned here means that
    // a picture failed to load.
    if (names && !loadWholeTextureFrames(names, count, true, frames))
        return nullptr;
    return repeatEndlesslyIf(animateFrames(frames, delay), loop);
}

engine::FiniteTimeAction* SpriteHelper::createAction_pList(std::string* names, int count,
                                                           float delay, bool loop) {
    // With the count at zero, neither the renaming loop nor the frame lookup touches the null
    // pointer.
    if (!names)
        count = 0;
    const bool highDefinition = engine::Director::getInstance()->getContentScaleFactor() == 2.f;
    // The names are rewritten in place and still end in ".png" afterwards, so a second call with
    // the same array would add the suffix again. Build the names afresh for each call, as
    // easyCreateAction_pList does.
    if (highDefinition) {
        for (int i = 0; i < count; ++i)
            replace_all_distinct(names[i], ".png", "-ipadhd.png");
    }
    return repeatEndlesslyIf(animateFrames(cachedFrames(names, count), delay), loop);
}

engine::FiniteTimeAction* SpriteHelper::easyCreateAction(const std::string& format, int first,
                                                         int count, float delay, bool loop) {
    const std::vector<std::string> names = formattedNames(format, first, count);
    return createAction(names.data(), static_cast<int>(names.size()), delay, loop);
}

engine::FiniteTimeAction* SpriteHelper::easyCreateAction_pList(const std::string& format, int first,
                                                               int count, float delay, bool loop) {
    // Not const, unlike in easyCreateAction, because createAction_pList may rewrite the names;
    // this local list absorbs the change.
    std::vector<std::string> names = formattedNames(format, first, count);
    return createAction_pList(names.data(), static_cast<int>(names.size()), delay, loop);
}

engine::Action* SpriteHelper::playFrameAction(engine::Sprite* sprite, const std::string* names,
                                              int count, float delay, bool loop) {
    if (!sprite)
        return nullptr;
    std::vector<engine::SpriteFrame*> frames;
    // The result can be ignored: with reporting off, missing pictures are skipped and the load
    // does not fail.
    if (names)
        loadWholeTextureFrames(names, count, false, frames);
    engine::Animate* animate = animateFrames(frames, delay);
    // The action runs directly on the sprite and never has to stand in a sequence, so a true
    // repeat-forever fits here. The cast gives both branches one common type.
    engine::Action* action =
        loop ? static_cast<engine::Action*>(engine::RepeatForever::create(animate)) : animate;
    return sprite->runAction(action);
}

engine::Action* SpriteHelper::playFrameAction(engine::Sprite* sprite, const std::string& plistFile,
                                              const std::string& firstFrameName,
                                              const std::string* names, int count, float delay) {
    if (!sprite)
        return nullptr;
    engine::SpriteFrameCache* cache = engine::Director::getInstance()->getSpriteFrameCache();
    // Must come first: both the first-frame lookup and cachedFrames below read from the cache that
    // this fills.
    cache->addSpriteFramesWithFile(plistFile);
    // If the first frame is unknown, the sprite keeps its present picture and the animation still
    // starts.
    if (engine::SpriteFrame* first = cache->getSpriteFrame(firstFrameName)) {
        sprite->setDisplayFrame(first);
    } else {
        engine::log("SpriteHelper::playFrameAction can not find the frame : %s",
                    firstFrameName.c_str());
    }
    engine::Animate* animate = animateFrames(cachedFrames(names, names ? count : 0), delay);
    return sprite->runAction(engine::RepeatForever::create(animate));
}

engine::FiniteTimeAction* SpriteHelper::createAction(engine::FiniteTimeAction* action,
                                                     NodeCallback callback) {
    return followedBy(action, engine::CallFuncN::create(std::move(callback)));
}

engine::FiniteTimeAction* SpriteHelper::createAction(engine::FiniteTimeAction* action,
                                                     ObjectCallback callback, engine::Ref* object) {
    return followedBy(action, engine::CallFuncO::create(std::move(callback), object));
}

engine::FiniteTimeAction* SpriteHelper::easyCreateAction(const std::string& format, int first,
                                                         int count, float delay,
                                                         engine::Ref* object,
                                                         ObjectCallback callback) {
    // Looping is fixed to false, since an endless animation would never let the sequence reach the
    // call-back.
    return createAction(easyCreateAction(format, first, count, delay, false), std::move(callback),
                        object);
}

engine::FiniteTimeAction* SpriteHelper::createFadeBetweenAction(std::uint8_t from, std::uint8_t to,
                                                                float duration, int times) {
    return engine::Repeat::create(fadePair(from, to, duration), repeatCount(times));
}

engine::FiniteTimeAction* SpriteHelper::createFadeBetweenAction(std::uint8_t from, std::uint8_t to,
                                                                float duration, float pause,
                                                                int times) {
    // The wait belongs to the round, so it also follows the last pair. With duration 0.3 and pause
    // 0.4 a round takes 1 second, and three rounds take 3.
    auto* round = engine::Sequence::create(engine::FadeTo::create(duration, from),
                                           engine::FadeTo::create(duration, to),
                                           engine::DelayTime::create(pause));
    return engine::Repeat::create(round, repeatCount(times));
}

engine::Action* SpriteHelper::moveWithScale(engine::Node* node, const engine::Vec2& target,
                                            float scale, float duration, float delay) {
    if (!node)
        return nullptr;
    // Both branches get their own delay so that they start and end together: delay 1 and duration
    // 2 finish both after 3 seconds.
    auto* move = afterDelay(delay, engine::MoveTo::create(duration, target));
    auto* grow = afterDelay(delay, engine::ScaleTo::create(duration, scale));
    return node->runAction(engine::Spawn::create(move, grow));
}

void SpriteHelper::pauseNodeAndChildren(engine::Node* node) {
    forNodeAndChildren(node, [](engine::Node* n) { n->pauseSchedulerAndActions(); });
}

// Nothing records what was paused before, so this also resumes a child that had been paused
// separately.
void SpriteHelper::resumeNodeAndChildren(engine::Node* node) {
    forNodeAndChildren(node, [](engine::Node* n) { n->resumeSchedulerAndActions(); });
}

void SpriteHelper::pauseSubNodeAndChildrenInParentNodeByTag(engine::Node* parent, int tag) {
    forTaggedChildren(parent, tag, [](engine::Node* n) { n->pauseSchedulerAndActions(); });
}

void SpriteHelper::resumeSubNodeAndChildrenInParentNodeByTag(engine::Node* parent, int tag) {
    forTaggedChildren(parent, tag, [](engine::Node* n) { n->resumeSchedulerAndActions(); });
}

// Both rectangles must already be in the same coordinate space; nothing is converted here.
bool SpriteHelper::isCross(const engine::Rect& a, const engine::Rect& b) {
    return a.intersectsRect(b);
}

bool SpriteHelper::isCross(engine::Sprite* a, engine::Sprite* b) {
    if (!a || !b)
        return false;
    // Only the size is taken from the bounding box; the places compared are the world positions
    // below, so the sprites may have different parents.
    const engine::Size sizeA = a->boundingBox().size;
    const engine::Size sizeB = b->boundingBox().size;
    const engine::Vec2 centreA = worldPosition(a);
    const engine::Vec2 centreB = worldPosition(b);
    // Widths 40 and 60 give a limit of 50: centres 49 apart overlap on x, centres exactly 50 apart
    // do not. Both axes must pass.
    return (sizeA.width + sizeB.width) * 0.5f > std::abs(centreA.x - centreB.x) &&
           (sizeA.height + sizeB.height) * 0.5f > std::abs(centreA.y - centreB.y);
}

bool SpriteHelper::isCross(const IBorder* borderA, engine::Node* nodeA, const IBorder* borderB,
                           engine::Node* nodeB) {
    if (!borderA || !nodeA || !borderB || !nodeB)
        return false;
    const std::vector<engine::Rect> rectsA = borderA->getBorderRects();
    const std::vector<engine::Rect> rectsB = borderB->getBorderRects();
    // The first overlapping pair settles the answer; a border without rectangles crosses nothing.
    for (const engine::Rect& a : rectsA) {
        const engine::Rect worldA = withWorldOrigin(a, nodeA);
        for (const engine::Rect& b : rectsB) {
            if (worldA.intersectsRect(withWorldOrigin(b, nodeB)))
                return true;
        }
    }
    return false;
}

bool SpriteHelper::pointInBorder(const IBorder* border, const engine::Vec2& point) {
    if (!border)
        return false;
    // Unlike the border version of isCross, nothing is moved to world space, so the point must be
    // in the same space as the border's rectangles.
    for (const engine::Rect& rect : border->getBorderRects()) {
        if (rect.containsPoint(point))
            return true;
    }
    return false;
}

// Despite the name, x is measured back from the container's right edge, and the container's height
// plays no part. The result is where the node's centre goes: a 100 x 40 node in an 800-wide
// container with dx 10 and dy 5 gives x = 800 - 50 - 10 = 740 and y = 20 + 5 = 25.
engine::Vec2 SpriteHelper::getLeftBottomPos(engine::Node* node, const engine::Size& containerSize,
                                            float dx, float dy) {
    const engine::Size size = node ? node->getContentSize() : engine::Size();
    const double x = static_cast<double>(containerSize.width) -
                     static_cast<double>(size.width) * 0.5 - static_cast<double>(dx);
    const double y = static_cast<double>(size.height) * 0.5 + static_cast<double>(dy);
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::string SpriteHelper::splicingNum_String(const std::string& format, int number) {
    char buffer[kFormatBufferSize] = {};
    // The format is a printf pattern: "%03d" turns 7 into "007", and a literal percent sign must
    // be doubled. The size limit makes a long result get cut instead of overrunning the buffer.
    std::snprintf(buffer, sizeof buffer, format.c_str(), number);
    return buffer;
}

engine::Label* SpriteHelper::createLabelTTF(const std::string& text, engine::Node* parent,
                                            float fontSize) {
    engine::Label* label = engine::Label::create(text, kLabelFont, fontSize);
    // Without a parent the label comes back unattached, and the caller has to place it in the
    // scene.
    if (label && parent)
        parent->addChild(label);
    return label;
}

engine::Label* SpriteHelper::createLabelTTF(int number, engine::Node* parent, float fontSize) {
    return createLabelTTF(splicingNum_String("%d", number), parent, fontSize);
}

std::int32_t SpriteHelper::millisecondNow() {
    const engine::TimeOfDay now = engine::Director::getInstance()->getClock().timeOfDay();
    // 12 seconds and 345678 micros give 12000 + 345 = 12345; the leftover micros are dropped. The
    // sum is held in 64 bits so that the narrowing below is the one place where it wraps.
    const std::int64_t millis = now.seconds * 1000 + now.micros / 1000;
    // Keep the low 32 bits: the value wraps, only differences between readings count.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(millis));
}

std::string& SpriteHelper::replace_all_distinct(std::string& text, const std::string& oldText,
                                                const std::string& newText) {
    return ResourcePathManager::replace_all_distinct(text, oldText, newText);
}
