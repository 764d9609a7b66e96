#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/ContentUpdate.h"
#include "host/core/ContentWatcher.h"
#include "host/game/ReloadNotice.h"

namespace host {

class Host;
class ScriptCommandRegistry;

// Live reload for content authors (--watch DIR): an edited window file, props, string or text
// table, or SVG picture in the content sources is checked, built into the content folder the
// game reads (ContentUpdate) and taken into the running game, which keeps its state: the game
// is saved, its windows are read again from the new content (each hotspot keeps its state) and
// it resumes from that save where it stood, room, close-up and bag. An edit that fails its check
// leaves the game as it was and is shown over the window until it is fixed.
//
// Every edit taken in is logged as "reloaded FILE", every one refused as
// "not reloaded FILE: PROBLEM" (FILE relative to the watched folder).
class LiveReload {
  public:
    // `isLoading` tells when the game shows its loading screen: edits wait until it is over.
    LiveReload(std::string sourceDir, std::function<bool()> isLoading);

    // Adds the script commands (`edit-content`, `expect-reload-error`) to the host, and for a
    // host that watches (`reload` not null) the frame hook and the busy check.
    static void install(Host& host, LiveReload* reload);
    // False when a command's name is taken.
    static bool registerCommands(ScriptCommandRegistry& commands, LiveReload* reload);

    // Once a frame: takes in the edits made since the last frame, unless the game is loading.
    void onFrame();
    // An edit waits to be taken in (a script's `settle` waits for it).
    bool hasWaitingEdits();

    // The problems of every edit refused and not fixed since, by file.
    const std::map<std::string, std::vector<std::string>>& refused() const { return refused_; }
    const ReloadNotice& notice() const { return notice_; }
    const std::string& sourceDir() const { return sourceDir_; }

    // Replaces the first `from` with `to` in the watched file `file` (relative, inside the
    // watched folder, an existing file): the edit a script makes as an author would. An error
    // text, empty on success.
    std::string editSource(const std::string& file, const std::string& from,
                           const std::string& to) const;

  private:
    // Starts watching once the content folder is known (the host sets it before the launch).
    bool ensureStarted();
    void takeIn(const std::vector<std::string>& sources);
    // Takes the installed content into the running game; false when the game could not be
    // saved to carry its state over.
    bool reloadGame(const std::vector<std::string>& installed);
    void showRefused();

    std::string sourceDir_;
    std::function<bool()> isLoading_;
    std::string contentDir_;
    bool started_ = false;
    std::unique_ptr<ContentWatcher> watcher_;
    std::unique_ptr<ContentUpdate> update_;
    std::vector<std::string> waiting_;
    std::map<std::string, std::vector<std::string>> refused_;
    ReloadNotice notice_;
};

// The window file `windowFile` (the new content) with the current state of each hotspot taken
// from `savedCopy` (the save's copy of the same window), matched by hotspot tag. A hotspot the
// new file adds starts in the state the file gives; a saved state past the new file's states
// starts again at the first. Empty with the reason in `error` when either text is no window.
std::string withHotspotStates(const std::string& savedCopy, const std::string& windowFile,
                              std::string& error);

}  // namespace host
