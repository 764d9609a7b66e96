#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

class SpriteFrame;

// A textured quad. Its anchor is the centre, so its position is where its centre stands; its
// content size is the size of its texture rectangle in points.
class Sprite : public Node {
  public:
    // An empty sprite: no texture, content size 0 x 0.
    static Sprite* create();
    // From a picture file (resolved against the resource root). When the picture is missing
    // or cannot be decoded this logs and gives an empty sprite, never null.
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From a named frame of the sprite-frame cache; an empty sprite when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    // Re-initialises the sprite from a file: replaces its texture and size. On failure the
    // sprite becomes empty. Returns whether the picture was loaded.
    bool initWithFile(const std::string& path);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The part of the texture shown, in points; sets the content size to its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setDisplayFrame(SpriteFrame* frame);
    // Whether the sprite shows that frame (same texture and rectangle).
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }

    void draw(const DrawContext& ctx) override;

  protected:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rectRotated_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
