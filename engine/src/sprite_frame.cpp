/*
 * Turns plist sprite sheets into named, reference-counted frames and groups frames into
 * animations. addSpriteFramesWithFile reads the plist, loads the sheet's texture, parses each
 * entry into a FrameGeometry in pixels, converts it to points and stores the frame under its key.
 * The lookup helpers accept a null element and answer with null, an empty value or false, so they
 * can be chained without checks in between. Frames hold a reference on their texture, and the
 * cache and each animation hold references on their frames.
 */
#include "engine/sprite_frame.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <optional>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

namespace engine {

// --- SpriteFrame ---------------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (texture)
        texture->retain();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (texture_)
        texture_->release();
}

// --- property-list reading -----------------------------------------------------------------

namespace {

using tinyxml2::XMLElement;

// The value element that follows <key>name</key> in a plist <dict>; null when absent.
const XMLElement* dictValue(const XMLElement* dict, const char* name) {
    if (!dict)
        return nullptr;
    // The walk covers the dict's direct children, so a key of the same name in a nested dict is
    // not found. With a duplicate key the first one wins.
    for (const XMLElement* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        if (text && std::string(text) == name)
            return key->NextSiblingElement();
    }
    return nullptr;
}

const XMLElement* dictOf(const XMLElement* dict, const char* name) {
    const XMLElement* value = dictValue(dict, name);
    return value && std::string(value->Name()) == "dict" ? value : nullptr;
}

std::string stringOf(const XMLElement* dict, const char* name) {
    const XMLElement* value = dictValue(dict, name);
    const char* text = value ? value->GetText() : nullptr;
    return text ? text : "";
}

// An absent or non-numeric value gives nullopt rather than 0, so callers can tell a missing field
// from a real zero. strtof reads a leading number, so "12px" gives 12.
std::optional<float> numberOf(const XMLElement* dict, const char* name) {
    const XMLElement* value = dictValue(dict, name);
    const char* text = value ? value->GetText() : nullptr;
    if (!text)
        return std::nullopt;
    char* end = nullptr;
    const float number = std::strtof(text, &end);
    if (end == text)
        return std::nullopt;
    return number;
}

// A plist writes a boolean as an element named true or false, so the name is tested and not the
// text. An absent key reads as false.
bool boolOf(const XMLElement* dict, const char* name) {
    const XMLElement* value = dictValue(dict, name);
    return value && std::string(value->Name()) == "true";
}

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order; braces and commas separate them.
std::vector<float> numbersIn(const std::string& text) {
    // For "{{2,4},{30,16}}" the result is 2, 4, 30, 16, while "{5,x}" gives an empty list. Callers
    // check the count, so malformed and absent text look the same to them.
    std::vector<float> numbers;
    const char* cursor = text.c_str();
    while (*cursor) {
        if (*cursor == '{' || *cursor == '}' || *cursor == ',' || *cursor == ' ') {
            ++cursor;
            continue;
        }
        char* end = nullptr;
        const float number = std::strtof(cursor, &end);
        if (end == cursor)
            return {};  // not a number: the whole text is malformed
        numbers.push_back(number);
        cursor = end;
    }
    return numbers;
}

struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// The newer form: "frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated", "sourceSize" "{w,h}"
// (or the "textureRect" / "spriteOffset" / "textureRotated" / "spriteSourceSize" spelling).
std::optional<FrameGeometry> stringFormGeometry(const XMLElement* frame) {
    std::string rectText = stringOf(frame, "frame");
    // The spelling is settled once, by whether "frame" has text, and the other keys are then read
    // in that spelling alone, so the two are not mixed within one entry.
    const bool spriteSpelling = rectText.empty();
    if (spriteSpelling)
        rectText = stringOf(frame, "textureRect");
    const std::vector<float> rect = numbersIn(rectText);
    // The rect is required. A bad offset keeps the default, and a bad source size falls back to
    // the rect's size, as for an untrimmed picture.
    if (rect.size() != 4)
        return std::nullopt;
    FrameGeometry geometry;
    geometry.rect = Rect(rect[0], rect[1], rect[2], rect[3]);
    geometry.rotated = boolOf(frame, spriteSpelling ? "textureRotated" : "rotated");
    const std::vector<float> offset =
        numbersIn(stringOf(frame, spriteSpelling ? "spriteOffset" : "offset"));
    if (offset.size() == 2)
        geometry.offset = Vec2(offset[0], offset[1]);
    const std::vector<float> source =
        numbersIn(stringOf(frame, spriteSpelling ? "spriteSourceSize" : "sourceSize"));
    geometry.sourceSize = source.size() == 2 ? Size(source[0], source[1]) : geometry.rect.size;
    return geometry;
}

// The older form: integers "x", "y", "width", "height", "offsetX", "offsetY",
// "originalWidth", "originalHeight".
std::optional<FrameGeometry> numberFormGeometry(const XMLElement* frame) {
    auto x = numberOf(frame, "x"), y = numberOf(frame, "y");
    auto w = numberOf(frame, "width"), h = numberOf(frame, "height");
    // The four rect fields are required and the others have defaults: with width 30 and no
    // "originalWidth", the source width is 30. No rotation key is read in this form, so rotated
    // stays false.
    if (!x || !y || !w || !h)
        return std::nullopt;
    FrameGeometry geometry;
    geometry.rect = Rect(*x, *y, *w, *h);
    geometry.offset =
        Vec2(numberOf(frame, "offsetX").value_or(0.f), numberOf(frame, "offsetY").value_or(0.f));
    geometry.sourceSize = Size(numberOf(frame, "originalWidth").value_or(*w),
                               numberOf(frame, "originalHeight").value_or(*h));
    return geometry;
}

std::optional<FrameGeometry> frameGeometry(const XMLElement* frame) {
    // The form is chosen by which key is present, not by whether it parses, so an entry with a
    // malformed "frame" is rejected instead of being tried in the number form.
    if (dictValue(frame, "frame") || dictValue(frame, "textureRect"))
        return stringFormGeometry(frame);
    return numberFormGeometry(frame);
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string texturePathFor(const std::string& plistPath, const XMLElement* root) {
    const std::string named = stringOf(dictOf(root, "metadata"), "textureFileName");
    if (!named.empty())
        return directoryOf(plistPath) + named;
    const auto dot = plistPath.find_last_of('.');
    const auto slash = plistPath.find_last_of('/');
    // A dot starts an extension only if it comes after the last slash. "ui/menu.plist" becomes
    // "ui/menu.png", while "v1.2/menu" has its dot in a directory name and becomes
    // "v1.2/menu.png".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plistPath.substr(0, dot) : plistPath) + ".png";
}

// With scale 2, a 64 x 32 pixel area becomes 32 x 16 points, the unit in which sprites take their
// rect.
Rect toPoints(const Rect& pixels, float scale) {
    return Rect(pixels.origin.x / scale, pixels.origin.y / scale, pixels.size.width / scale,
                pixels.size.height / scale);
}

}  // namespace

// --- SpriteFrameCache ----------------------------------------------------------------------

SpriteFrameCache::SpriteFrameCache() = default;

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    unsigned long size = 0;
    unsigned char* data = FileUtils::getInstance()->getFileData(plistPath, "rb", &size);
    if (!data) {
        log("SpriteFrameCache::addSpriteFramesWithFile can not read the file : %s",
            plistPath.c_str());
        return false;
    }
    tinyxml2::XMLDocument document;
    const auto parsed = document.Parse(reinterpret_cast<const char*>(data), size);
    // tinyxml2 parses its own copy of the text, so the buffer can go at once. The elements and the
    // strings they return live as long as the document.
    delete[] data;
    const XMLElement* plist = document.FirstChildElement("plist");
    const XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    const XMLElement* frames = dictOf(root, "frames");
    if (parsed != tinyxml2::XML_SUCCESS || !frames) {
        log("SpriteFrameCache::addSpriteFramesWithFile not a sprite sheet : %s", plistPath.c_str());
        return false;
    }
    const std::string texturePath = texturePathFor(plistPath, root);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache::addSpriteFramesWithFile can not load the texture : %s",
            texturePath.c_str());
        return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    for (const XMLElement* key = frames->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const char* name = key->GetText();
        const XMLElement* frame = key->NextSiblingElement();
        if (!name || !frame || std::string(frame->Name()) != "dict")
            continue;
        const std::optional<FrameGeometry> geometry = frameGeometry(frame);
        // One bad entry is logged and skipped; the other entries still load and the method returns
        // true.
        if (!geometry) {
            log("SpriteFrameCache::addSpriteFramesWithFile bad frame %s in %s", name,
                plistPath.c_str());
            continue;
        }
        const Size source(geometry->sourceSize.width / scale, geometry->sourceSize.height / scale);
        addSpriteFrame(SpriteFrame::create(texture, toPoints(geometry->rect, scale),
                                           geometry->rotated, geometry->offset / scale, source),
                       name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // Retained before the old entry is released: if the same frame is added again under its name,
    // its count goes up and back down and can't reach zero in between.
    frame->retain();
    auto [it, inserted] = frames_.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

// The pointer is borrowed from the cache; a caller that needs the frame beyond its removal or
// replacement must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied before the first release, so code run by a frame's destruction sees an
    // empty cache. The clear is needed because a moved-from map has unspecified contents.
    auto frames = std::move(frames_);
    frames_.clear();
    for (auto& entry : frames)
        entry.second->release();
}

// --- Animation -----------------------------------------------------------------------------

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) {
        // A null frame, such as a failed lookup by name, is left out and so shortens the
        // animation. A frame listed twice is retained twice, matching the destructor's one release
        // per entry.
        if (!frame)
            continue;
        frame->retain();
        animation->frames_.push_back(frame);
    }
    animation->delay_ = delayPerUnit;
    animation->autorelease();
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_)
        frame->release();
}

}  // namespace engine
