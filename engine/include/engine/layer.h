#pragma once

#include "engine/node.h"
#include "engine/touch.h"

namespace engine {

// A full-window node that can receive touches. Like a scene, its content size is the window
// size, its anchor the centre, and its position places its bottom-left corner.
//
// With touch enabled, the layer registers with the touch dispatcher when it enters the running
// scene (registerWithTouchDispatcher, by default as a standard receiver at priority 0) and
// unregisters when it leaves.
class Layer : public Node, public StandardTouchDelegate, public TargetedTouchDelegate {
  public:
    static Layer* create();
    Layer();
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    // Override to register differently (a targeted receiver, another priority).
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

  protected:
    bool touchEnabled_ = false;
    bool registered_ = false;
};

// A layer filled with a colour.
class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color);
    void draw(const DrawContext& ctx) override;
};

// The root of what the director shows.
class Scene : public Node {
  public:
    static Scene* create();
    Scene();
};

}  // namespace engine
