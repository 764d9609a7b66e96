/*
 * Stores the window's size and fullscreen flag as a small JSON file and reads it back. Loading is
 * all or nothing: one missing or out-of-range value rejects the whole text, and the caller gets no
 * settings rather than a mixture.
 */
#include "host/core/WindowSettings.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "JsonReading.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The largest side --size accepts.
constexpr int kMaxSide = 16384;

bool isSide(const Json::Value& value) {
    return value.isInt() && value.asInt() >= 1 && value.asInt() <= kMaxSide;
}

}  // namespace

std::string WindowSettings::toJson() const {
    Json::Value root(Json::objectValue);
    // Fractions are dropped, since fromJson takes whole numbers only.
    root["width"] = static_cast<int>(size.width);
    root["height"] = static_cast<int>(size.height);
    root["fullscreen"] = fullscreen;
    return JsonReading::writeStyled(root);
}

std::optional<WindowSettings> WindowSettings::fromJson(const std::string& text) {
    Json::Value root;
    // The object check must come before the lookups below, because jsoncpp does not allow looking
    // up a name in an array or a number.
    if (!JsonReading::parse(text, root) || !root.isObject())
        return std::nullopt;
    // A missing key reads as null, which fails these type checks.
    if (!isSide(root["width"]) || !isSide(root["height"]) || !root["fullscreen"].isBool())
        return std::nullopt;
    WindowSettings settings;
    settings.size = engine::Size(static_cast<float>(root["width"].asInt()),
                                 static_cast<float>(root["height"].asInt()));
    settings.fullscreen = root["fullscreen"].asBool();
    return settings;
}

std::optional<WindowSettings> WindowSettings::load(const std::string& dataDir) {
    std::ifstream in(fs::path(dataDir) / kFileName, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return fromJson(text.str());
}

bool WindowSettings::save(const std::string& dataDir, std::string& error) const {
    const fs::path target = fs::path(dataDir) / kFileName;
    fs::path partial = target;
    // Written beside the target, so the rename stays within one directory and replaces the old
    // file in one step.
    partial += ".part";
    {
        // The inner scope closes the file before it is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << toJson();
        // Flushing brings out buffered write errors while the old settings are still in place.
        if (!out.flush()) {
            error = "cannot write " + partial.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, target, ec);
    if (ec) {
        // The message is built before the clean-up, which reuses ec.
        error = "cannot write " + target.string() + ": " + ec.message();
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace host
