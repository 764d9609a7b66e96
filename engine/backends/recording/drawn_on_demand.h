#pragma once

#include "recording/frame_recording.h"

namespace engine {

// A backend whose pixels nobody sees as they are drawn, made to draw on demand: while
// setDrawOnDemand is on, a frame is only recorded (FrameRecording) and the last one is drawn
// through `Backend` when its pixels are asked for (drawRecording, which the subclass calls from
// saveFrame and wherever else it hands out pixels).
template <class Backend>
class DrawnOnDemand : public Backend {
  public:
    void setDrawOnDemand(bool onDemand) override {
        if (onDemand_ && !onDemand)
            drawRecording();
        onDemand_ = onDemand;
    }
    void beginFrame(const Color4B& clear) override {
        if (onDemand_)
            recording_.start(clear);
        else
            Backend::beginFrame(clear);
    }
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override {
        if (onDemand_)
            recording_.add(texture, vertices, vertexCount, indices, indexCount);
        else
            Backend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    }
    void endFrame() override {
        if (!onDemand_)
            Backend::endFrame();
    }

  protected:
    // Draws the recorded frame, if it was not drawn yet, exactly as drawing it at its frame
    // would have.
    void drawRecording() {
        if (!recording_.pending())
            return;
        Backend::beginFrame(recording_.clearColour());
        recording_.replay([this](Texture2D* texture, const Vertex* vertices, int vertexCount,
                                 const int* indices, int indexCount) {
            Backend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
        });
        Backend::endFrame();
    }
    // Lets the recorded textures go; subclasses call it while their device can still take
    // the textures' handles back (before destroying it, and on init).
    void forgetRecording() { recording_.clear(); }

  private:
    bool onDemand_ = false;
    FrameRecording recording_;
};

}  // namespace engine
