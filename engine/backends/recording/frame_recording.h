#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/color.h"
#include "engine/ref.h"
#include "engine/render_backend.h"
#include "engine/texture.h"

namespace engine {

// One frame's drawing kept as it came (its clear colour and every drawTriangles call), for a
// backend that draws on demand: rasterising is nearly all the cost of a headless frame and most
// headless frames are never looked at, so a frame is only recorded and the last one drawn when
// its pixels are asked for.
class FrameRecording {
  public:
    using DrawCall = std::function<void(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                        const int* indices, int indexCount)>;

    // Forgets the frame before and starts this one.
    void start(const Color4B& background);
    void add(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
             int indexCount);
    // Drops the recorded calls and the textures they keep alive.
    void clear();
    // True when a frame was recorded and not yet replayed.
    bool pending() const { return !replayed_; }
    const Color4B& clearColour() const { return clear_; }
    // Gives the recorded calls to `draw` in their order; the frame is then no longer pending.
    void replay(const DrawCall& draw);

  private:
    // One recorded call; its vertices and indices live in the shared arrays.
    struct RecordedDraw {
        RefPtr<Texture2D> texture;  // kept alive until the frame is replaced
        std::size_t firstVertex = 0;
        int vertexCount = 0;
        std::size_t firstIndex = 0;
        int indexCount = 0;
        bool indexed = false;
    };

    bool replayed_ = true;  // the recorded frame was drawn already
    Color4B clear_{0, 0, 0, 255};
    // Reused from frame to frame, so a recorded frame allocates nothing once they have grown.
    std::vector<RecordedDraw> draws_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
