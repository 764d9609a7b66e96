/*
 * Stores a frame's draws back to back in shared vertex and index arrays, with offsets per draw, so
 * that replay can hand them out again in order.
 */
#include "recording/frame_recording.h"

#include <utility>

namespace engine {

void FrameRecording::start(const Color4B& background) {
    clear();
    clear_ = background;
    replayed_ = false;
}

void FrameRecording::add(Texture2D* texture, const Vertex* vertices, int vertexCount,
                         const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0)
        return;
    RecordedDraw draw;
    draw.texture = texture;
    // An offset, not a pointer, because a later insert may move the array; after a first draw of 4
    // vertices the second one starts at 4.
    draw.firstVertex = vertices_.size();
    draw.vertexCount = vertexCount;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    draw.indexed = indices != nullptr;
    if (indices && indexCount > 0) {
        draw.firstIndex = indices_.size();
        draw.indexCount = indexCount;
        indices_.insert(indices_.end(), indices, indices + indexCount);
    }
    draws_.push_back(std::move(draw));
}

void FrameRecording::clear() {
    draws_.clear();
    vertices_.clear();
    indices_.clear();
}

void FrameRecording::replay(const DrawCall& draw) {
    // The draws stay stored, so the same frame can be replayed again until clear or start.
    replayed_ = true;
    for (const RecordedDraw& recorded : draws_) {
        draw(recorded.texture.get(), vertices_.data() + recorded.firstVertex, recorded.vertexCount,
             recorded.indexed ? indices_.data() + recorded.firstIndex : nullptr,
             recorded.indexCount);
    }
}

}  // namespace engine
