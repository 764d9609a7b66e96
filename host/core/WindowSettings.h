#pragma once

#include <optional>
#include <string>

#include "engine/geometry.h"

namespace host {

// The window's own settings, kept by the host in the data folder ("window.json") apart from
// the game's: the size the player last gave the window and whether it was fullscreen. The
// game information file is the game's and keeps its format.
struct WindowSettings {
    static constexpr const char* kFileName = "window.json";

    // The windowed size (what the window returns to when it leaves fullscreen).
    engine::Size size{1024.f, 768.f};
    bool fullscreen = false;

    // The settings in `dataDir`; nothing when the file is missing, unreadable or not of this
    // form (sides from 1 to the largest window the host opens).
    static std::optional<WindowSettings> load(const std::string& dataDir);
    // Writes them whole (a temporary file renamed into place); false with `error` set.
    bool save(const std::string& dataDir, std::string& error) const;
    // The text of the file.
    std::string toJson() const;
    static std::optional<WindowSettings> fromJson(const std::string& text);
};

}  // namespace host
