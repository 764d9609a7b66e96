/*
 * Shows one item kind as a sprite and answers its texts. The constructor takes the kind's picture
 * name from the props catalogue and resolves it to a path, while each text getter asks the
 * catalogue again by `type`, so no text is kept here.
 */
#include "ToolItem.h"

#include <cstdio>

#include "ResourcePathManager.h"
#include "engine/log.h"

ToolItem::ToolItem(PropsType type) : type(type) {
    const std::string picture = PropsParser::getParser()->getImageFileName(type);
    initWithFile(ResourcePathManager::getManager()->getPath(picture));
}

ToolItem* ToolItem::createItem(PropsType type) {
    auto* item = new ToolItem(type);
    item->autorelease();
    return item;
}

std::string ToolItem::getClickString() const {
    return PropsParser::getParser()->getDescribe(type);
}

std::string ToolItem::getDoubleClickString() const {
    return PropsParser::getParser()->getDoubleClickedString(type);
}

std::string ToolItem::getUseItemClickString() const {
    return PropsParser::getParser()->getUseItemClickedString(type);
}

std::string ToolItem::getAddString() const {
    return PropsParser::getParser()->getAddString(type);
}

bool ToolItem::pointInMe(engine::Vec2 point) const {
    // Without a parent the item is not on screen, so nothing can touch it.
    if (!getParent())
        return false;
    // The bounding box is in the parent's space, so the point is converted to that space first.
    return getBoundingBox().containsPoint(getParent()->convertToNodeSpace(point));
}

void ToolItem::log() const {
    char buffer[512];
    // A line longer than the buffer is cut at 511 characters, still terminated.
    std::snprintf(buffer, sizeof buffer, "type = %d, num = %d,pic = %s", static_cast<int>(type),
                  num, PropsParser::getParser()->getImageFileName(type).c_str());
    engine::logText(buffer);
}
