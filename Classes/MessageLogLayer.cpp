/*
 * Shows recent messages as one block of text on a dark panel that fills the visible window. The
 * text is laid out once, while the layer is created: the lines are wrapped at a trial font size,
 * the size shrinks until they fit, and the result becomes a single label. From then on the layer
 * only handles touches, claiming each one and asking the director to close the log when the finger
 * lifts.
 */
#include "MessageLogLayer.h"

#include <vector>

#include "DeviceAdapter.h"
#include "GameDirector.h"
#include "LableCreator.h"
#include "MessageBarLayout.h"
#include "engine/director.h"
#include "engine/label.h"

namespace {

// The lines, each broken to the width at `size`, below the title.
std::vector<std::string> layOutLines(const std::deque<std::string>& lines, float size,
                                     float width) {
    std::vector<std::string> out{MessageLogLayer::kTitle, ""};
    for (const std::string& line : lines)
        for (const std::string& part :
             engine::TextFitter::wrap(line, MessageBarLayout::kFont, size, width))
            out.push_back(part);
    if (lines.empty())
        out.push_back("Nothing was said yet.");
    return out;
}

}  // namespace

MessageLogLayer* MessageLogLayer::create(const std::deque<std::string>& lines) {
    auto* layer = new MessageLogLayer();
    layer->setColor(engine::Color3B{20, 16, 28});
    layer->setOpacity(225);
    layer->build(lines);
    layer->setTouchEnabled(true);
    layer->autorelease();
    return layer;
}

// The panel covers what the window shows of the design space; the text takes the largest size
// at which every line fits its height.
void MessageLogLayer::build(const std::deque<std::string>& lines) {
    const engine::Rect visible = DeviceAdapter::getAdapter()->getVisibleDesignRect();
    setContentSize(visible.size);
    setPosition(visible.origin);
    const float width = visible.size.width - 2.f * kMargin;
    const float height = visible.size.height - 2.f * kMargin;
    float size = kLargestFontSize;
    std::vector<std::string> laidOut = layOutLines(lines, size, width);
    // Each smaller size needs a fresh wrap, because narrower glyphs change where lines break and
    // so how many there are. The size goes from 24 down to 12 in steps of 1, and at 12 the text is
    // taken whatever its height.
    while (size > kSmallestFontSize &&
           engine::TextFitter::linesHeight(MessageBarLayout::kFont, size,
                                           static_cast<int>(laidOut.size())) > height) {
        size -= 1.f;
        laidOut = layOutLines(lines, size, width);
    }
    shown_.clear();
    // A blank line is stored as one space, so shown_ is non-empty after the first line and the
    // test for the separator stays right.
    for (const std::string& line : laidOut)
        shown_ += (shown_.empty() ? "" : "\n") + (line.empty() ? std::string(" ") : line);
    engine::Label* label =
        LableCreator::getCreator()->createByUTF8(shown_, MessageBarLayout::kFont, size);
    if (!label)
        return;
    const engine::Size text = label->getContentSize();
    // Half the text size is added because the position is the label's centre: a text 400 wide gets
    // x = 40 + 200 = 240, which puts its left edge on the margin.
    label->setPosition(kMargin + text.width / 2.f,
                       visible.size.height - kMargin - text.height / 2.f);
    addChild(label);
}

void MessageLogLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        this, this, kTouchPriority, true);
}

bool MessageLogLayer::touchBegan(engine::Touch*) {
    return true;  // every touch is the log's while it shows
}

void MessageLogLayer::touchEnded(engine::Touch*) {
    GameDirector::getDirector()->closeMessageLog();
}

void MessageLogLayer::onExit() {
    engine::LayerColor::onExit();
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}
