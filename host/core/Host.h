#pragma once

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "host/core/DesignSpace.h"
#include "host/core/FramePacer.h"
#include "host/core/HostOptions.h"
#include "host/core/KeyHandlerRegistry.h"
#include "host/script/ScriptCommandRegistry.h"
#include "host/session/CarriedSaves.h"

namespace host {

class DataFolderLock;
class HostLoop;
class SdlMessageBoxSink;
class SessionRecording;
struct Script;

using ApplicationFactory = std::function<std::unique_ptr<engine::Application>()>;

// Sets the engine up for a window or a headless run, creates the application, launches it and
// runs its frames: interactively until the window closes or the director ends, or along a
// script until its verdict.
class Host {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    explicit Host(HostOptions options, std::ostream& out = std::cout,
                  std::ostream& err = std::cerr);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Registries later code fills before run(): keys of the window host and script commands
    // (the generic commands are already there).
    KeyHandlerRegistry& keyHandlers() { return keys_; }
    ScriptCommandRegistry& scriptCommands() { return commands_; }
    // Work run on the main thread at the start of every frame (the desktop bridge hands the
    // packets it received to the game there).
    void addFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }
    // Work under way that scripts' `settle` must wait for, beyond running actions and loading
    // textures (the game's loading screen).
    void addBusyCheck(std::function<bool()> busy) { busyChecks_.push_back(std::move(busy)); }
    const HostOptions& options() const { return options_; }
    // Runs instead of the script or the window loop once the application has launched (the
    // explorer and the hint drive the game this way); its result is the exit code.
    using LoopRunner = std::function<int(HostLoop&, const ScriptCommandRegistry&)>;
    void setLoopRunner(LoopRunner runner) { loopRunner_ = std::move(runner); }
    // The state at the end of a recorded session, as script expectations.
    void setFinalExpectations(std::function<std::vector<std::string>()> expectations) {
        finalExpectations_ = std::move(expectations);
    }
    // Message boxes with this title are the application's assertions: a recorded session
    // writes a failure report for each.
    void setAssertionTitle(std::string title) { assertionTitle_ = std::move(title); }
    // Which window edge, if any, the screen keeps to at a world point: recordings write such
    // touches relative to that edge so that they replay at any window size.
    void setTouchEdges(std::function<DesignEdge(const engine::Vec2& world)> edgeOf) {
        edgeOf_ = std::move(edgeOf);
    }

    // Why the application cannot run from a resources folder (empty when it can): a session on
    // such a folder is refused at start with that sentence.
    void setContentRequirement(std::function<std::string(const std::string&)> unplayable) {
        contentRequirement_ = std::move(unplayable);
    }

    // The process exit code.
    int run(const ApplicationFactory& makeApplication);

    // The whole command line: options, --help, usage errors, then run(). `configure` may add
    // key handlers and script commands to the host before it runs.
    static int main(int argc, const char* const* argv, const ApplicationFactory& makeApplication,
                    const std::function<void(Host&)>& configure = {});

  private:
    int runWithLogRouted(const ApplicationFactory& makeApplication);
    bool isInteractive() const {
        return !options_.headless && options_.scriptPath.empty() && !options_.monkeySeed;
    }
    std::string rendererName() const;
    // Returns an error text, empty on success.
    std::string prepareFiles();
    std::string prepareDataFolder();
    bool takeCarriedSaves();
    void removeTemporaryDataFolder();
    std::string lockDataFolder();
    // On failure also sets the exit code (kExitUsage when there is no display).
    std::string prepareEngine(int& exitCode);
    void showMessageBoxes();
    int runSession(const ApplicationFactory& makeApplication);
    int replayReport(const ApplicationFactory& makeApplication);
    // Where this session is recorded: --record, else the window's recordings folder; empty
    // for none. Returns an error text, empty on success.
    std::string startRecording();
    void finishRecording();
    int launchAndRun(const ApplicationFactory& makeApplication, const Script* script);
    void runInteractive(HostLoop& loop);
    void shutDownEngine();
    // The window opens as the player left it (size, fullscreen) and is kept so at the end.
    void restoreWindow();
    void keepWindow();

    HostOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    KeyHandlerRegistry keys_;
    ScriptCommandRegistry commands_;
    std::vector<std::function<void()>> frameHooks_;
    std::vector<std::function<bool()>> busyChecks_;
    LoopRunner loopRunner_;
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<SdlMessageBoxSink> messageBoxSink_;
    std::function<std::vector<std::string>()> finalExpectations_;
    std::string assertionTitle_;
    std::function<std::string(const std::string&)> contentRequirement_;
    std::function<DesignEdge(const engine::Vec2& world)> edgeOf_;
    // Absolute, once prepareFiles() ran.
    std::string resourcesDir_;
    std::string dataDir_;
    std::unique_ptr<SessionRecording> recording_;
    // Held for the whole run, released when the host goes.
    std::unique_ptr<DataFolderLock> dataFolderLock_;
    // The game's files the script carries, and the folder made for them when none was named.
    std::vector<CarriedSaves::File> carriedSaves_;
    std::string temporaryDataDir_;
};

}  // namespace host
