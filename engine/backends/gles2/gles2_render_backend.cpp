#include "gles2/gles2_render_backend.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/log.h"
#include "engine/texture.h"

namespace engine {

namespace {

// Points (origin bottom-left, as the vertices give them) to clip space; the colour modulates
// the texel as the SDL renderer's colour and alpha modulation do.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aUv;
attribute vec4 aColour;
uniform vec2 uPointsToClip;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    gl_Position = vec4(aPosition * uPointsToClip - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

// High precision where there is one: at medium precision the texel of a wide picture is off by
// one near its right edge.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    gl_FragColor = texture2D(uTexture, vUv) * vColour;
}
)";

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kUvAttribute = 1;
constexpr GLuint kColourAttribute = 2;
// Indices are 16 bits (the only size ES 2.0 guarantees), so a batch holds at most this many.
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<GLushort>::max() + 1;
// 16 MB a page; every ES 2.0 device takes 2048 (smaller maxima get pages of their size).
constexpr int kAtlasPageSide = 2048;

std::uintptr_t nextTextureHandle() {
    static std::atomic<std::uintptr_t> next{1};
    return next.fetch_add(1);
}

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log("Gles2RenderBackend: a shader does not compile : %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram() {
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPositionAttribute, "aPosition");
    glBindAttribLocation(program, kUvAttribute, "aUv");
    glBindAttribLocation(program, kColourAttribute, "aColour");
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go once it is linked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log("Gles2RenderBackend: the program does not link : %s", info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Nearest texels and clamped edges: what the SDL renderers sample by default, and the only
// wrap mode ES 2.0 allows for pictures whose sides are not powers of two. `rgba` may be null
// (an atlas page, filled later).
GLuint makeTexture(int width, int height, const void* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top first, so uv (0, 0) is the picture's top-left as the vertices expect.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return name;
}

// The picture with a one-texel border repeating its edge texels, as an atlas holds it.
std::vector<std::uint8_t> withBorder(const Image& image) {
    const int width = image.width + 2, height = image.height + 2;
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const int fromY = std::clamp(y - 1, 0, image.height - 1);
        for (int x = 0; x < width; ++x) {
            const int fromX = std::clamp(x - 1, 0, image.width - 1);
            std::memcpy(&framed[(static_cast<std::size_t>(y) * width + x) * 4],
                        &image.rgba[(static_cast<std::size_t>(fromY) * image.width + fromX) * 4],
                        4);
        }
    }
    return framed;
}

bool writeRgbaPng(const std::string& path, int width, int height, const std::uint8_t* rows) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, rows, 0, nullptr) != 0;
    if (!written)
        log("Gles2RenderBackend::saveFrame can not write %s : %s", path.c_str(), png.message);
    png_image_free(&png);
    return written;
}

}  // namespace

Gles2RenderBackend::~Gles2RenderBackend() {
    deleteDeviceObjects();
}

bool Gles2RenderBackend::setFrameSize(const Size& windowPoints, float scale) {
    scale_ = scale > 0.f ? scale : 1.f;
    windowPoints_ = windowPoints;
    pixelsWide_ = static_cast<int>(std::lround(windowPoints.width * scale_));
    pixelsHigh_ = static_cast<int>(std::lround(windowPoints.height * scale_));
    if (pixelsWide_ <= 0 || pixelsHigh_ <= 0) {
        log("Gles2RenderBackend::init bad window size %d x %d", pixelsWide_, pixelsHigh_);
        return false;
    }
    surfaceWide_ = pixelsWide_;
    surfaceHigh_ = pixelsHigh_;
    return true;
}

void Gles2RenderBackend::resizeSurface(const Size& pixels) {
    const int wide = static_cast<int>(std::lround(pixels.width));
    const int high = static_cast<int>(std::lround(pixels.height));
    if (wide <= 0 || high <= 0) {
        log("Gles2RenderBackend::resizeSurface bad surface size %d x %d", wide, high);
        return;
    }
    surfaceWide_ = wide;
    surfaceHigh_ = high;
}

bool Gles2RenderBackend::init(const Size& windowPoints, float scale, const std::string&) {
    deleteDeviceObjects();
    if (!setFrameSize(windowPoints, scale))
        return false;
    glErrors_ = 0;
    frames_ = 0;
    return createDeviceObjects();
}

bool Gles2RenderBackend::createDeviceObjects() {
    // Errors left by whoever used the context before are not ours (a bounded look: a lost
    // context reports GL_CONTEXT_LOST for ever on some drivers).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        log("Gles2RenderBackend::init no current GL context to draw on");
        return false;
    }
    program_ = linkProgram();
    if (!program_) {
        deleteDeviceObjects();
        return false;
    }
    pointsToClip_ = glGetUniformLocation(program_, "uPointsToClip");
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const int pageSide = std::min(kAtlasPageSide, static_cast<int>(maxSide));
    atlas_ = TextureAtlas(pageSide);
    atlasedSide_ = pageSide / 4;
    ready_ = true;
    Image white;
    white.width = white.height = 1;
    white.rgba.assign(4, 255);
    if (!placeOnAtlas(white, white_)) {
        deleteDeviceObjects();
        return false;
    }
    if (checkErrors_ && !collectGlErrors("setting up")) {
        deleteDeviceObjects();
        return false;
    }
    return true;
}

void Gles2RenderBackend::deleteDeviceObjects() {
    if (!ready_)
        return;
    for (const auto& entry : textures_)
        if (!entry.second.atlased)
            glDeleteTextures(1, &entry.second.name);
    for (GLuint page : pages_)
        glDeleteTextures(1, &page);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(program_);
    forgetDeviceObjects();
}

void Gles2RenderBackend::forgetDeviceObjects() {
    textures_.clear();
    pages_.clear();
    atlas_.clear();
    white_ = GlTexture();
    program_ = vertexBuffer_ = indexBuffer_ = 0;
    pointsToClip_ = -1;
    batchTexture_ = 0;
    batchVertices_.clear();
    batchIndices_.clear();
    ready_ = false;
}

void Gles2RenderBackend::onContextLost() {
    // The names died with the old context; deleting them now would delete whatever the new
    // context happens to call by the same numbers.
    forgetDeviceObjects();
    if (pixelsWide_ > 0 && !createDeviceObjects())
        log("Gles2RenderBackend::onContextLost can not set up on the new context");
}

bool Gles2RenderBackend::collectGlErrors(const char* when) {
    bool clean = true;
    // A lost context reports GL_CONTEXT_LOST for ever on some drivers: a bounded look.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        clean = false;
        ++glErrors_;
        log("Gles2RenderBackend: GL error 0x%04x %s (frame %ld)", error, when, frames_);
    }
    return clean;
}

void Gles2RenderBackend::applyDrawState() {
    const Rect viewport =
        surfaceViewport(Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)),
                        Size(static_cast<float>(surfaceWide_), static_cast<float>(surfaceHigh_)));
    glViewport(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
               static_cast<GLsizei>(viewport.size.width),
               static_cast<GLsizei>(viewport.size.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    // SDL's blend mode: colour source over, alpha accumulating toward opaque.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(pointsToClip_, 2.f / windowPoints_.width, 2.f / windowPoints_.height);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kUvAttribute);
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColourAttribute);
    glVertexAttribPointer(kColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

void Gles2RenderBackend::beginFrame(const Color4B& clear) {
    frameDrawCalls_ = 0;
    if (!ready_)
        return;
    applyDrawState();
    glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, clear.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

const Gles2RenderBackend::GlTexture* Gles2RenderBackend::recordFor(Texture2D* texture) {
    if (!texture)
        return &white_;
    void* handle = texture->getBackendHandle(this);
    if (handle && !textures_.count(reinterpret_cast<std::uintptr_t>(handle))) {
        // A handle of a lost context or of an earlier backend: upload the picture again.
        texture->invalidateBackendHandle();
        handle = texture->getBackendHandle(this);
    }
    const auto found = textures_.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == textures_.end() ? nullptr : &found->second;
}

void Gles2RenderBackend::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                       const int* indices, int indexCount) {
    if (!ready_ || !vertices || vertexCount <= 0)
        return;
    const auto count = static_cast<std::size_t>(vertexCount);
    if (count > kMaxBatchVertices) {
        log("Gles2RenderBackend: %d vertices in one call, more than a draw can index", vertexCount);
        return;
    }
    if (indices) {
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] < 0 || indices[i] >= vertexCount)
                return;  // a corner that is not there: drawing it would read past the vertices
    }
    const GlTexture* record = recordFor(texture);
    if (!record)
        return;  // a picture the context could not take
    if (record->name != batchTexture_ || batchVertices_.size() + count > kMaxBatchVertices)
        flush();
    batchTexture_ = record->name;
    const auto base = static_cast<GLushort>(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), vertices, vertices + vertexCount);
    if (record->atlased) {
        // uv of the picture to uv of its place on the page.
        for (std::size_t i = base; i < batchVertices_.size(); ++i) {
            Vec2& uv = batchVertices_[i].uv;
            uv = Vec2(record->uOffset + uv.x * record->uScale,
                      record->vOffset + uv.y * record->vScale);
        }
    }
    if (indices) {
        for (int i = 0; i < indexCount; ++i)
            batchIndices_.push_back(static_cast<GLushort>(base + indices[i]));
    } else {
        for (int i = 0; i < vertexCount; ++i)
            batchIndices_.push_back(static_cast<GLushort>(base + i));
    }
}

void Gles2RenderBackend::flush() {
    if (batchIndices_.empty()) {
        batchVertices_.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(Vertex)),
                 batchVertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(GLushort)),
                 batchIndices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices_.size()), GL_UNSIGNED_SHORT,
                   nullptr);
    ++frameDrawCalls_;
    batchVertices_.clear();
    batchIndices_.clear();
}

void Gles2RenderBackend::endFrame() {
    if (!ready_)
        return;
    flush();
    batchTexture_ = 0;
    lastFrameDrawCalls_ = frameDrawCalls_;
    ++frames_;
    if (checkErrors_)
        collectGlErrors("after a frame");
}

void* Gles2RenderBackend::createTextureHandle(const Image& image) {
    if (!ready_ || image.empty() || image.rgba.empty())
        return nullptr;
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (image.width > maxSide || image.height > maxSide) {
        log("Gles2RenderBackend: a %d x %d picture is larger than the context's %d", image.width,
            image.height, maxSide);
        return nullptr;
    }
    // No flush: the batch binds its own texture when it goes out, and a place on a page is
    // only free once a batch drawing from it went out (destroyTextureHandle).
    GlTexture record;
    const bool small = image.width <= atlasedSide_ && image.height <= atlasedSide_;
    if (!small || !placeOnAtlas(image, record)) {
        record = GlTexture();
        record.name = makeTexture(image.width, image.height, image.rgba.data());
    }
    if (!record.name)
        return nullptr;
    const std::uintptr_t handle = nextTextureHandle();
    textures_.emplace(handle, record);
    return reinterpret_cast<void*>(handle);
}

GLuint Gles2RenderBackend::atlasPage(int page) {
    while (static_cast<int>(pages_.size()) <= page)
        pages_.push_back(makeTexture(atlas_.pageSide(), atlas_.pageSide(), nullptr));
    return pages_[static_cast<std::size_t>(page)];
}

bool Gles2RenderBackend::placeOnAtlas(const Image& image, GlTexture& record) {
    const std::optional<TextureAtlas::Place> place =
        atlas_.allocate(image.width + 2, image.height + 2);
    if (!place)
        return false;
    record.atlased = true;
    record.place = *place;
    record.name = atlasPage(place->page);
    const std::vector<std::uint8_t> framed = withBorder(image);
    glBindTexture(GL_TEXTURE_2D, record.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, place->x, place->y, image.width + 2, image.height + 2,
                    GL_RGBA, GL_UNSIGNED_BYTE, framed.data());
    const float side = static_cast<float>(atlas_.pageSide());
    record.uOffset = static_cast<float>(place->x + 1) / side;
    record.vOffset = static_cast<float>(place->y + 1) / side;
    record.uScale = static_cast<float>(image.width) / side;
    record.vScale = static_cast<float>(image.height) / side;
    return true;
}

void Gles2RenderBackend::destroyTextureHandle(void* handle) {
    const auto found = textures_.find(reinterpret_cast<std::uintptr_t>(handle));
    // Handles this backend did not make, or made on a lost context, are left alone.
    if (found == textures_.end())
        return;
    if (found->second.name == batchTexture_)
        flush();
    if (found->second.atlased)
        atlas_.release(found->second.place);  // its texels stay until another picture comes
    else
        glDeleteTextures(1, &found->second.name);
    textures_.erase(found);
}

bool Gles2RenderBackend::saveFrame(const std::string& pngPath) {
    if (!ready_)
        return false;
    flush();
    // With checks on, a frame drawn after GL errors is not handed out as a good picture.
    if (checkErrors_ && glErrors_ > 0) {
        log("Gles2RenderBackend::saveFrame refuses %s : %ld GL errors since init", pngPath.c_str(),
            glErrors_);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(surfaceWide_) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(surfaceHigh_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, surfaceWide_, surfaceHigh_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (!collectGlErrors("reading the frame back"))
        return false;
    // GL gives the bottom row first; a PNG starts at the top.
    std::vector<std::uint8_t> rows(pixels.size());
    for (int row = 0; row < surfaceHigh_; ++row) {
        std::memcpy(rows.data() + rowBytes * static_cast<std::size_t>(row),
                    pixels.data() + rowBytes * static_cast<std::size_t>(surfaceHigh_ - 1 - row),
                    rowBytes);
    }
    return writeRgbaPng(pngPath, surfaceWide_, surfaceHigh_, rows.data());
}

}  // namespace engine
