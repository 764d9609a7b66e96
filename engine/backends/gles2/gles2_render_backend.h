#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render_backend.h"
#include "gles2/texture_atlas.h"

namespace engine {

// Textured triangles through OpenGL ES 2.0, on the context that is current when init() runs
// (on a phone the view's, which the platform presents after each frame). It blends and samples
// as the SDL renderer backends do: straight alpha (source over, alpha accumulating), nearest
// texels, texels times the vertex colour, so the pictures match theirs.
//
// Consecutive triangles with the same GL texture go out as one draw call (the engine has a
// single blend state, so the texture is the whole batch key). Pictures up to a quarter of a page
// on each side share atlas pages (TextureAtlas), each with a one-texel border repeating its
// edge so that nearest sampling never reaches a neighbour, and untextured triangles sample a
// white texel on the first page: a room's props, buttons and coloured layers drawn one after
// the other go out together.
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
    // Reads the surface back (glReadPixels) and writes it as an 8-bit RGBA PNG, rows top
    // first. With error checks on, refuses (false, logged) once any GL error was seen.
    bool saveFrame(const std::string& pngPath) override;
    void onContextLost() override;
    // Later frames go to the part of the surface surfaceViewport gives; a size with no pixels
    // is refused (logged).
    void resizeSurface(const Size& pixels) override;

    // Draw calls of the last finished frame.
    int drawCallsLastFrame() const { return lastFrameDrawCalls_; }
    // Checks glGetError after every frame (and after init), logging each error; off by
    // default, because on some phones' drivers glGetError waits for the GPU.
    void setErrorChecks(bool on) { checkErrors_ = on; }
    // GL errors seen by those checks since init.
    long glErrorCount() const { return glErrors_; }
    // Textures this backend created on its current context and has not destroyed.
    std::size_t liveTextureCount() const { return textures_.size(); }
    // Atlas pages in use on the current context.
    int atlasPageCount() const { return static_cast<int>(pages_.size()); }
    // The frame's size in pixels (the window points times the scale).
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }
    // The surface's size in pixels: the frame's until resizeSurface.
    int surfaceWide() const { return surfaceWide_; }
    int surfaceHigh() const { return surfaceHigh_; }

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
    void flush();

    Size windowPoints_;
    float scale_ = 1.f;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    int surfaceWide_ = 0;
    int surfaceHigh_ = 0;
    bool ready_ = false;  // device objects exist on the current context

    GLuint program_ = 0;
    GLint pointsToClip_ = -1;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    // One texture as drawn: its own GL texture, or a place on an atlas page with the uv
    // transform into that place.
    struct GlTexture {
        GLuint name = 0;
        bool atlased = false;
        TextureAtlas::Place place;
        float uOffset = 0.f, vOffset = 0.f, uScale = 1.f, vScale = 1.f;
    };
    // Returns the texture's record, or null when it is not there.
    const GlTexture* recordFor(Texture2D* texture);
    bool placeOnAtlas(const Image& image, GlTexture& record);
    GLuint atlasPage(int page);

    TextureAtlas atlas_{1};
    int atlasedSide_ = 0;        // pictures up to this on both sides go on the atlas
    std::vector<GLuint> pages_;  // the atlas's pages, by index
    GlTexture white_;            // the white texel untextured triangles sample
    // Handles given out for textures, mapped to their records. Handles are numbers never
    // given out twice in the process, so a handle of a lost context (or of an earlier backend)
    // is never taken for a live one.
    std::unordered_map<std::uintptr_t, GlTexture> textures_;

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
