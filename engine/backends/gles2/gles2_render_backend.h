#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render_backend.h"

namespace engine {

// Textured triangles through OpenGL ES 2.0, on the context that is current when init() runs
// (on a phone the view's, which the platform presents after each frame). It blends and samples
// as the SDL renderer backends do: straight alpha (source over, alpha accumulating), nearest
// texels, texels times the vertex colour, so the pictures match theirs.
//
// Consecutive triangles with the same texture go out as one draw call (the engine has a single
// blend state, so the texture is the whole batch key); untextured triangles sample a white
// texel, so they batch like any other texture.
//
// The platform may destroy the context (a phone's surface going away) and make a new one
// current: onContextLost() then forgets every GL name without deleting it, builds its own
// objects again on the new context, and textures are uploaded again at their next draw
// (TextureCache::reloadAllTextures drops the handles; a handle this backend no longer knows is
// replaced when drawn, so textures outside the cache come back too).
class Gles2RenderBackend : public RenderBackend {
  public:
    ~Gles2RenderBackend() override;
    std::string name() const override { return "gles2"; }
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    void* createTextureHandle(const Image& image) override;
    void destroyTextureHandle(void* handle) override;
    // Reads the frame back (glReadPixels) and writes it as an 8-bit RGBA PNG, rows top first.
    // With error checks on, refuses (false, logged) once any GL error was seen.
    bool saveFrame(const std::string& pngPath) override;
    void onContextLost() override;

    // Draw calls of the last finished frame.
    int drawCallsLastFrame() const { return lastFrameDrawCalls_; }
    // Checks glGetError after every frame (and after init), logging each error; off by
    // default, because on some phones' drivers glGetError waits for the GPU.
    void setErrorChecks(bool on) { checkErrors_ = on; }
    // GL errors seen by those checks since init.
    long glErrorCount() const { return glErrors_; }
    // Textures this backend created on its current context and has not destroyed.
    std::size_t liveTextureCount() const { return textures_.size(); }
    // The frame's size in pixels.
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }

  protected:
    // Takes the frame's size (pixels are points times scale); false for an empty frame.
    bool setFrameSize(const Size& windowPoints, float scale);
    // Deletes this backend's GL objects on the current context (which must still be the one
    // they were made on). Subclasses that own the context call it before destroying it.
    void deleteDeviceObjects();
    // Looks at glGetError until it is clear, logging what it finds; true when clean.
    bool collectGlErrors(const char* when);

  private:
    bool createDeviceObjects();
    void forgetDeviceObjects();
    void applyDrawState();
    GLuint glTextureFor(Texture2D* texture);
    void flush();

    Size windowPoints_;
    float scale_ = 1.f;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    bool ready_ = false;  // device objects exist on the current context

    GLuint program_ = 0;
    GLint pointsToClip_ = -1;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint whiteTexture_ = 0;
    // Handles given out for textures, mapped to their GL names. Handles are numbers never
    // given out twice in the process, so a handle of a lost context (or of an earlier backend)
    // is never taken for a live one.
    std::unordered_map<std::uintptr_t, GLuint> textures_;

    // The batch being gathered: vertices as they came, indices rebased onto the batch.
    GLuint batchTexture_ = 0;
    std::vector<Vertex> batchVertices_;
    std::vector<GLushort> batchIndices_;
    int frameDrawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;

    bool checkErrors_ = false;
    long glErrors_ = 0;
    long frames_ = 0;
};

}  // namespace engine
