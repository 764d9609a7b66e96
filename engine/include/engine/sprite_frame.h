#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

// A rectangle of a texture, as a sprite shows it.
class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

  private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

// Frames by name, loaded from property-list atlas files (the XML plist format: a "frames"
// dictionary of frame rectangles, and "metadata" naming the texture file).
class SpriteFrameCache {
  public:
    SpriteFrameCache();
    ~SpriteFrameCache();

    // Loads every frame of the atlas; the texture is the metadata's texture file next to the
    // plist, or the plist's name with ".png". False (logged) when the file cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrame(const std::string& name) const;
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

  private:
    std::map<std::string, SpriteFrame*> frames_;  // each retained
};

// Frames shown one after another with a fixed delay per frame.
class Animation : public Ref {
  public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    ~Animation() override;
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

  private:
    std::vector<SpriteFrame*> frames_;  // each retained
    float delay_ = 0.f;
};

}  // namespace engine
