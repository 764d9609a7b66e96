/*
 * Reads window JSON tolerantly and turns what it finds into report text and rectangles. The typed
 * readers are meant to wrap field, so a chain such as textOf(field(x, "msg")) ends in an empty
 * default at whatever step the data goes wrong. The list, board and position readers build on that
 * pair, and the rectangle helpers compare the results. Nothing is stored between calls except
 * constant empty values.
 */
#include "ContentJson.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace content_checker {

std::string Problem::toString() const {
    return file + ": " + key + ": " + text;
}

// The result refers into `value` or to the static null, so it can be used only while `value`
// lives.
const Json::Value& field(const Json::Value& value, const char* key) {
    static const Json::Value null;
    return value.isObject() ? value[key] : null;
}

std::string textOf(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

// isInt also refuses whole numbers beyond the int range, so 3000000000 reads as 0 and asInt cannot
// throw.
int intOf(const Json::Value& value) {
    return value.isInt() ? value.asInt() : 0;
}

float floatOf(const Json::Value& value) {
    return value.isNumeric() ? value.asFloat() : 0.f;
}

bool isBlank(const std::string& text) {
    // An empty text counts as blank. Taking each byte as unsigned char keeps UTF-8 bytes above 127
    // from reaching isspace as negative values, which is undefined.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

const Json::Value& hotspotsOf(const Json::Value& window) {
    static const Json::Value none(Json::arrayValue);
    const Json::Value& hotspots = field(window, "npc_vec");
    return hotspots.isArray() ? hotspots : none;
}

const Json::Value& statesOf(const Json::Value& npc) {
    static const Json::Value none(Json::arrayValue);
    const Json::Value& states = field(npc, "NPC_State");
    return states.isArray() ? states : none;
}

// The first match wins when tags repeat. The pointer leads into `windows`, so it lasts only as
// long as that vector is unchanged.
const WindowFile* windowWithTag(const WindowFiles& windows, int tag) {
    for (const WindowFile& window : windows)
        if (window.tag == tag)
            return &window;
    return nullptr;
}

std::string hotspotKey(const Json::Value& npc) {
    return "hotspot " + std::to_string(intOf(field(npc, "tag")));
}

std::string stateKey(const Json::Value& npc, const Json::Value& state) {
    return hotspotKey(npc) + " state " + std::to_string(intOf(field(state, "tag")));
}

std::string joinTags(const std::vector<int>& tags) {
    std::ostringstream out;
    for (std::size_t i = 0; i < tags.size(); ++i)
        out << (i ? "," : "") << tags[i];
    return out.str();
}

std::string describeRect(const engine::Rect& rect) {
    std::ostringstream out;
    out << '(' << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << " x "
        << rect.size.height << ')';
    return out.str();
}

std::string describeNumber(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string describeSize(const engine::Size& size) {
    std::ostringstream out;
    out << size.width << " x " << size.height;
    return out.str();
}

bool insideSpace(const engine::Rect& rect, const engine::Size& space) {
    return rectInside(rect, engine::Rect(0.f, 0.f, space.width, space.height));
}

// Shared edges count as inside: a board from 0 to 1024 fits a space 1024 wide.
bool rectInside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

bool rectsOverlap(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

engine::Rect centredRect(const engine::Vec2& centre, const engine::Size& size) {
    // A 100 x 60 picture centred at (200, 100) has its origin at (150, 70).
    return engine::Rect(centre.x - size.width / 2.f, centre.y - size.height / 2.f, size.width,
                        size.height);
}

engine::Rect boardOf(const Json::Value& npc) {
    return engine::Rect(floatOf(field(npc, "myBoarder_x")), floatOf(field(npc, "myBoarder_y")),
                        floatOf(field(npc, "myBoarder_w")), floatOf(field(npc, "myBoarder_h")));
}

engine::Vec2 stateCentre(const Json::Value& npc, const Json::Value& state) {
    // Unless both coordinates are numbers, the hotspot's pair is used whole; the two sources are
    // not mixed.
    const bool ownPosition = field(state, "pos_x").isNumeric() && field(state, "pos_y").isNumeric();
    const Json::Value& placed = ownPosition ? state : npc;
    return engine::Vec2(floatOf(field(placed, "pos_x")), floatOf(field(placed, "pos_y")));
}

}  // namespace content_checker
