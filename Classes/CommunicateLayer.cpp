#include "CommunicateLayer.h"

#include <algorithm>

#include "DeviceAdapter.h"
#include "LableCreator.h"
#include "MessageBarLayout.h"
#include "ResourcePathManager.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace {
// A text waiting for its turn, with the room it was said in.
struct Line {
    std::string text;
    int room = -1;
};

// Texts waiting for their turn, shared by every message bar (there is one in practice).
std::deque<Line>& queue() {
    static std::deque<Line> pending;
    return pending;
}

// Counts the changes of the queue, so a reader can tell it is as it was without copying it.
std::uint64_t& queueChanges() {
    static std::uint64_t changes = 0;
    return changes;
}

std::deque<Line>& changingQueue() {
    ++queueChanges();
    return queue();
}

const char* const kTickKey = "CommunicateLayer::tick";

std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
}  // namespace

CommunicateLayer* CommunicateLayer::createLayer() {
    auto* layer = new CommunicateLayer();
    layer->autorelease();
    return layer;
}

CommunicateLayer::CommunicateLayer() {
    label = LableCreator::getCreator()->createByUTF8("", MessageBarLayout::kFont,
                                                     MessageBarLayout::kLargestFontSize);
    frame = engine::Sprite::create(ResourcePathManager::getManager()->getPath("dialog_frame.png"));
    addChild(frame);
    if (label)
        addChild(label);
    changingQueue().clear();
    show("", room_, false);
}

CommunicateLayer::~CommunicateLayer() = default;

float CommunicateLayer::readingSeconds(const std::string& text) {
    return std::max(kMinimumSeconds,
                    static_cast<float>(characterCount(text)) * kSecondsPerCharacter);
}

float CommunicateLayer::owedSeconds(const std::string& text, int room) const {
    return room == room_ ? readingSeconds(text) : kMinimumSeconds;
}

void CommunicateLayer::setText(std::string text, bool animated, bool) {
    auto& pending = queue();
    if (!isLineDue() && pending.empty()) {
        show(text, room_, animated);
        return;
    }
    // The same words again while they are on the bar or next in line are not queued twice (a
    // player tapping one thing repeatedly).
    const std::string& last = pending.empty() ? text_ : pending.back().text;
    if (text == last)
        return;
    changingQueue().push_back({std::move(text), room_});
    keepTicking();
}

void CommunicateLayer::setTextNext(std::string text) {
    auto& pending = queue();
    if (!isLineDue() && pending.empty()) {
        show(text, room_, true);
        return;
    }
    if (text == text_ || (!pending.empty() && pending.front().text == text))
        return;
    changingQueue().push_front({std::move(text), room_});
    keepTicking();
}

void CommunicateLayer::reset() {
    changingQueue().clear();
    show("", room_, true);
}

void CommunicateLayer::enterRoom(int roomTag) {
    if (roomTag == room_)
        return;
    room_ = roomTag;
    if (!showing || shownRoom_ == room_)
        return;
    // The line on the bar was said in the room left: what is left of its minimum, then the
    // next line or a clear.
    dueSeconds_ = std::min(dueSeconds_, std::max(0.f, kMinimumSeconds - shownSeconds_));
    keepTicking();
}

// The bar ticks only while a line is being read or lines wait: a game standing still wakes
// for nothing (the window host then sleeps until an event).
void CommunicateLayer::keepTicking() {
    if (ticking_)
        return;
    ticking_ = true;
    schedule(
        kTickKey, [this](float dt) { tick(dt); }, kTickInterval);
}

void CommunicateLayer::tick(float dt) {
    dueSeconds_ = std::max(0.f, dueSeconds_ - dt);
    shownSeconds_ += dt;
    auto& pending = queue();
    if (isLineDue())
        return;
    if (pending.empty()) {
        // A line of a room left, read at its minimum, does not stay over the new room.
        if (showing && shownRoom_ != room_)
            show("", room_, true);
        ticking_ = false;
        unschedule(kTickKey);
        return;
    }
    ++queueChanges();
    // A clear with lines after it would only hide the bar between two lines.
    while (pending.size() > 1 && pending.front().text.empty())
        pending.pop_front();
    Line next = std::move(pending.front());
    pending.pop_front();
    show(next.text, next.room, true);
}

// The strip spans the window and its text stands its margin inside the window's left edge,
// wrapped and sized to fit the strip.
void CommunicateLayer::layOut() {
    const engine::Rect visible = DeviceAdapter::getAdapter()->getVisibleDesignRect();
    const engine::Size frameSize = frame->getContentSize();
    if (frameSize.width > 0.f)
        frame->setScaleX(std::max(1.f, visible.size.width / frameSize.width));
    // The strip's top edge lies on the design screen's top edge.
    frame->setPosition(visible.getMidX(), DeviceAdapter::kBaseHeight - frameSize.height / 2.f);
    // A host that never draws (the explorer) never shows the label, and nothing but drawing
    // reads it: the text's layout, the costliest part of a line, is left out there.
    if (!label || !engine::Director::getInstance()->isDrawing())
        return;
    const engine::FittedText fitted =
        engine::TextFitter::fit(text_, MessageBarLayout::kFont,
                                MessageBarLayout::textBox(visible.size.width, frameSize.height));
    if (!fitted.fits && !text_.empty())
        engine::log("Waring CommunicateLayer : the text does not fit the bar : %s", text_.c_str());
    label->setFontSize(fitted.fontSize);
    label->setString(fitted.text);
    label->setPosition(
        visible.getMinX() + MessageBarLayout::kSideMargin + label->getContentSize().width / 2.f,
        frame->getPositionY());
}

// Above the window's top edge, also when the window shows room above the design screen.
engine::Vec2 CommunicateLayer::hiddenPlace() const {
    const float frameHeight = frame->getContentSize().height;
    const float roomAbove =
        DeviceAdapter::getAdapter()->getVisibleDesignRect().getMaxY() - DeviceAdapter::kBaseHeight;
    return {0.f, 2.f * frameHeight + std::max(0.f, roomAbove)};
}

void CommunicateLayer::fitToWindow() {
    layOut();
    if (!showing) {
        stopAllActions();
        setPosition(hiddenPlace());
    }
}

void CommunicateLayer::show(const std::string& text, int room, bool animated) {
    text_ = text;
    shownRoom_ = room;
    shownSeconds_ = 0.f;
    layOut();
    engine::Vec2 target;
    if (text.empty()) {
        showing = false;
        dueSeconds_ = 0.f;
        target = hiddenPlace();
    } else {
        showing = true;
        dueSeconds_ = owedSeconds(text, room);
        keepTicking();
        history_.push_back(text);
        while (history_.size() > kHistoryLength)
            history_.pop_front();
        target = engine::Vec2(0.f, 0.f);
    }
    stopAllActions();
    if (animated) {
        runAction(engine::MoveTo::create(kSlideSeconds, target));
    } else {
        setPosition(target);
    }
}

float CommunicateLayer::getFontSize() const {
    return label ? label->getFontSize() : 0.f;
}

engine::Rect CommunicateLayer::getCommunicateBarRect() const {
    return frame->getBoundingBox();
}

bool CommunicateLayer::isPointInBar(engine::Vec2 point) const {
    // The conversion takes the slide into account, so a raised bar is not hit where it would show.
    return frame->getBoundingBox().containsPoint(convertToNodeSpace(point));
}

bool CommunicateLayer::isCaughtUp() const {
    return queue().empty() && !(showing && shownRoom_ != room_);
}

std::size_t CommunicateLayer::pendingCount() {
    return queue().size();
}

std::uint64_t CommunicateLayer::pendingChanges() {
    return queueChanges();
}

std::vector<std::string> CommunicateLayer::pendingTexts() {
    std::vector<std::string> texts;
    for (const Line& line : queue())
        texts.push_back(line.text);
    return texts;
}

void CommunicateLayer::clearPending() {
    changingQueue().clear();
}
