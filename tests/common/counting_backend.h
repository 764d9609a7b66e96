#pragma once

#include <string>

#include "engine/engine.h"

namespace testing_env {

// A render backend that counts the texture handles made and destroyed and draws nothing.
// Handles are distinct non-null pointers (eight in turn).
class CountingBackend : public engine::RenderBackend {
  public:
    std::string name() const override { return "counting"; }
    bool init(const engine::Size&, float, const std::string&) override { return true; }
    void beginFrame(const engine::Color4B&) override {}
    void drawTriangles(engine::Texture2D*, const engine::Vertex*, int, const int*, int) override {}
    void endFrame() override {}
    void* createTextureHandle(const engine::Image&) override { return &handles_[created++ % 8]; }
    void destroyTextureHandle(void*) override { ++destroyed; }
    int created = 0;
    int destroyed = 0;

  private:
    int handles_[8] = {};
};

}  // namespace testing_env
