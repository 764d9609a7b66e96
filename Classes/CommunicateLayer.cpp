/*
 * Shows and hides one line of text by moving the whole layer, strip and label together, between y
 * = 0 and a raised position. setText() either queues a text or shows it at once, and the scheduled
 * tick() feeds queued texts back into setText(). The queue is static, so constructing a layer
 * empties it for all.
 */
#include "CommunicateLayer.h"

#include <deque>

#include "DeviceAdapter.h"
#include "LableCreator.h"
#include "ResourcePathManager.h"
#include "engine/action.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace {
// Texts waiting for the timer, shared by every message bar (there is one in practice).
std::deque<std::string>& pendingTexts() {
    static std::deque<std::string> queue;
    return queue;
}

const char* const kTickKey = "CommunicateLayer::tick";
}  // namespace

CommunicateLayer* CommunicateLayer::createLayer() {
    auto* layer = new CommunicateLayer();
    layer->autorelease();
    return layer;
}

CommunicateLayer::CommunicateLayer() {
    label = LableCreator::getCreator()->createByUTF8("", "simhei", 40.f);
    frame = engine::Sprite::create(ResourcePathManager::getManager()->getPath("dialog_frame.png"));
    addChild(frame);
    if (label)
        addChild(label);
    // The strip's top edge lies on the design screen's top edge.
    frame->setPosition(512.f, 768.f - frame->getContentSize().height / 2.f);
    // Starts out of sight without a slide. This needs `frame`, whose height gives the raised
    // position.
    setText("", false, false);
    pendingTexts().clear();
    schedule(
        kTickKey, [this](float dt) { tick(dt); }, kTickInterval);
}

CommunicateLayer::~CommunicateLayer() = default;

void CommunicateLayer::setText(std::string text, bool animated, bool queueIfShowing) {
    // An empty text can be queued too: it hides the bar when its turn comes.
    if (queueIfShowing && showing) {
        pendingTexts().push_back(std::move(text));
        return;
    }
    if (label) {
        label->setString(text);
        // Needs a world offset, or getDevelopPoint() raises its assertion; a game scene must be
        // built before the first bar.
        const float visibleLeft = DeviceAdapter::getAdapter()->getDevelopPoint({0.f, 0.f}).x;
        label->setPosition(label->getContentSize().width / 2.f + visibleLeft,
                           frame->getPositionY());
    }
    engine::Vec2 target;
    if (text.empty()) {
        showing = false;
        // With a strip 60 high the layer rises by 120, so the strip's bottom edge goes from 708 to
        // 828, above the 768 design height.
        target = engine::Vec2(0.f, 2.f * frame->getContentSize().height);
    } else {
        showing = true;
        target = engine::Vec2(0.f, 0.f);
    }
    // A slide still running would go on pulling the layer to its old target.
    stopAllActions();
    if (animated) {
        runAction(engine::MoveTo::create(kSlideSeconds, target));
    } else {
        setPosition(target);
    }
}

void CommunicateLayer::tick(float) {
    auto& queue = pendingTexts();
    if (queue.empty())
        return;
    std::string first = std::move(queue.front());
    queue.pop_front();
    // Queueing is off here: `showing` is still true, so the text would otherwise go straight back
    // into the queue.
    setText(std::move(first), true, false);
}

engine::Rect CommunicateLayer::getCommunicateBarRect() const {
    return frame->getBoundingBox();
}

bool CommunicateLayer::isPointInBar(engine::Vec2 point) const {
    // The conversion takes the slide into account, so a raised bar is not hit where it would show.
    return frame->getBoundingBox().containsPoint(convertToNodeSpace(point));
}

std::string CommunicateLayer::getText() const {
    return label ? label->getString() : "";
}

std::size_t CommunicateLayer::pendingCount() {
    return pendingTexts().size();
}

void CommunicateLayer::clearPending() {
    pendingTexts().clear();
}
