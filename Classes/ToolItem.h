#pragma once

#include <string>

#include "PropsParser.h"
#include "engine/sprite.h"

// One inventory item on screen: a sprite showing the picture of one item kind, answering the
// kind's texts from the props catalogue.
class ToolItem : public engine::Sprite {
  public:
    explicit ToolItem(PropsType type);
    // Auto-released; whoever keeps it retains it.
    static ToolItem* createItem(PropsType type);

    PropsType getType() const { return type; }
    std::string getClickString() const;
    std::string getDoubleClickString() const;
    std::string getUseItemClickString() const;
    std::string getAddString() const;
    // The GL point falls in the item's bounding box (scale included); the item needs a parent.
    virtual bool pointInMe(engine::Vec2 point) const;
    void log() const;

  private:
    int num = 1;
    PropsType type;
};
