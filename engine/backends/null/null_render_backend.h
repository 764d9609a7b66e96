#pragma once

#include "engine/render_backend.h"

namespace engine {

// Draws nothing and keeps no pixels: the fastest backend, for tests and headless runs.
class NullRenderBackend : public RenderBackend {
  public:
    std::string name() const override { return "null"; }
    bool init(const Size&, float, const std::string&) override { return true; }
    void beginFrame(const Color4B&) override {}
    void drawTriangles(Texture2D*, const Vertex*, int, const int*, int) override {}
    void endFrame() override {}
    void* createTextureHandle(const Image&) override { return nullptr; }
    void destroyTextureHandle(void*) override {}
};

}  // namespace engine
