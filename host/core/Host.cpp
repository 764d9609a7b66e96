#include "host/core/Host.h"

#include <SDL_hints.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/message_box.h"
#include "engine/render_backend.h"
#include "engine/texture_cache.h"
#include "host/core/ContentCheck.h"
#include "host/core/DataDirectory.h"
#include "host/core/DataFolderLock.h"
#include "host/core/FileLogSink.h"
#include "host/core/HostHelp.h"
#include "host/core/HostLoop.h"
#include "host/core/QuitSignals.h"
#include "host/core/SdlMessageBoxSink.h"
#include "host/core/WindowSettings.h"
#include "host/monkey/Monkey.h"
#include "host/script/GenericScriptCommands.h"
#include "host/script/ScriptDriver.h"
#include "host/script/ScriptParser.h"
#include "host/session/CarriedSaves.h"
#include "host/session/RecordingFolder.h"
#include "host/session/ReportReplay.h"
#include "host/session/SessionRecording.h"

#ifndef EMBERVALE_DEFAULT_RESOURCES
#define EMBERVALE_DEFAULT_RESOURCES "Resources"
#endif

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindowTitle = "Embervale";

std::string absolutePath(const std::string& dir) {
    std::error_code ec;
    const fs::path path = fs::absolute(fs::path(dir), ec);
    return DataDirectory::normalise(ec ? dir : path.lexically_normal().string());
}

// Sends the game's log where the command line asks for the length of a run, and puts it back
// afterwards (hosts also run inside test processes).
class LogRoute {
  public:
    LogRoute(engine::LogSink* file, bool offStderr)
        : file_(file), stderrWasOn_(engine::Log::isStderrEnabled()) {
        engine::Log::addSink(file_);
        if (offStderr)
            engine::Log::setStderrEnabled(false);
    }
    ~LogRoute() {
        engine::Log::removeSink(file_);
        engine::Log::setStderrEnabled(stderrWasOn_);
    }
    LogRoute(const LogRoute&) = delete;
    LogRoute& operator=(const LogRoute&) = delete;

  private:
    engine::LogSink* file_;
    bool stderrWasOn_;
};

}  // namespace

Host::Host(HostOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {
    addGenericScriptCommands(commands_);
}

Host::~Host() {
    removeTemporaryDataFolder();
}

std::string Host::rendererName() const {
    // gles2 on the desktop makes its own context: a window's, or one with no display.
    if (options_.renderer == "gles2")
        return options_.headless ? "gles2-headless" : "gles2-window";
    if (!options_.headless)
        return "sdl";
    return options_.renderer.empty() ? "offscreen" : options_.renderer;
}

std::string Host::prepareFiles() {
    const bool resourcesGiven = !options_.resourcesDir.empty();
    const std::string resources =
        absolutePath(resourcesGiven ? options_.resourcesDir : EMBERVALE_DEFAULT_RESOURCES);
    std::error_code ec;
    if (contentRequirement_) {
        if (std::string unplayable = contentRequirement_(resources); !unplayable.empty())
            return unplayable;
    }
    if (!fs::is_directory(resources, ec)) {
        if (resourcesGiven)
            return "the resources directory '" + resources + "' does not exist";
        // The default content may not be assembled yet; an application without content
        // still runs, and one that needs it logs what it misses.
        engine::log("Host::prepareFiles Waring : no content directory at %s", resources.c_str());
    }
    engine::FileUtils::getInstance()->setResourceRoot(resources);
    resourcesDir_ = resources;

    dataDir_ = absolutePath(options_.dataDir.empty() ? DataDirectory::defaultPathFromEnvironment()
                                                     : options_.dataDir);
    // A folder that is there already is locked before a window opens, so a second game on it
    // is refused without flashing one.
    if (fs::is_directory(dataDir_, ec))
        return lockDataFolder();
    return {};
}

std::string Host::lockDataFolder() {
    if (dataFolderLock_)
        return {};
    std::string error;
    dataFolderLock_ = DataFolderLock::take(dataDir_, error);
    return dataFolderLock_ ? std::string() : error;
}

// A script recorded from a session carries the game's files that session started from: its
// replay starts from them, in a fresh folder of its own unless --data-dir names one.
bool Host::takeCarriedSaves() {
    if (options_.savesInPlace)
        return true;
    std::vector<std::string> problems;
    carriedSaves_ = CarriedSaves::read(options_.scriptPath, problems);
    for (const std::string& problem : problems)
        err_ << problem << '\n';
    if (!problems.empty())
        return false;
    if (carriedSaves_.empty() || !options_.dataDir.empty())
        return true;
    std::string error;
    temporaryDataDir_ = DataDirectory::makeTemporary("embervale-replay", error);
    if (temporaryDataDir_.empty()) {
        err_ << "embervale: " << error << '\n';
        return false;
    }
    options_.dataDir = temporaryDataDir_;
    engine::log("Host : the script carries the saves it started from; it plays in %s",
                temporaryDataDir_.c_str());
    return true;
}

void Host::removeTemporaryDataFolder() {
    if (temporaryDataDir_.empty())
        return;
    std::error_code ec;
    fs::remove_all(temporaryDataDir_, ec);
    temporaryDataDir_.clear();
}

// After the engine started: a run refused for want of a display leaves no folder behind.
std::string Host::prepareDataFolder() {
    std::string error;
    if (!DataDirectory::prepare(dataDir_, error))
        return error;
    if (error = lockDataFolder(); !error.empty())
        return error;
    if (!carriedSaves_.empty()) {
        // Never over a game: the folder's own saves are somebody's progress.
        if (CarriedSaves::holdsGameFiles(dataDir_))
            return "the data folder " + dataDir_ +
                   " holds a game already, and the script starts from saves of its own: replay "
                   "it in a fresh folder (another --data-dir, or none for a temporary one)";
        if (!CarriedSaves::write(dataDir_, carriedSaves_, error))
            return error;
    }
    engine::FileUtils::getInstance()->setWritablePath(dataDir_);
    return {};
}

std::string Host::prepareEngine(int& exitCode) {
    if (options_.headless) {
        pacer_ = std::make_unique<VirtualFramePacer>();
    } else {
        pacer_ = std::make_unique<RealTimeFramePacer>();
    }
    engine::Director* director = engine::Director::getInstance();
    director->setClock(&pacer_->clock());
    director->setWinSize(options_.windowSize);
    director->getTextureCache()->setKeepsEveryPicture(options_.keepPictures);

    // SIGTERM and SIGINT are the host's (QuitSignals), not turned into SDL quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const std::string renderer = rendererName();
    std::unique_ptr<engine::RenderBackend> backend = engine::createRenderBackend(renderer);
    if (!backend || !backend->init(options_.windowSize, 1.f, kWindowTitle)) {
        if (backend && backend->lacksDisplay()) {
            exitCode = kExitUsage;
            return "no display: use --headless --script FILE";
        }
        exitCode = kExitFailure;
        return "cannot start the '" + (options_.renderer.empty() ? renderer : options_.renderer) +
               "' renderer";
    }
    // Nobody looks at a headless frame unless a script saves it.
    backend->setDrawOnDemand(options_.headless);
    director->setBackend(std::move(backend));

    // Nothing may play from a headless run: the recording backend keeps the calls instead.
    if (options_.headless) {
        engine::AudioEngine::getInstance()->setBackend(
            std::make_unique<engine::RecordingAudioBackend>());
    } else {
        engine::AudioEngine::getInstance()->setBackend(engine::createSdlMixerAudioBackend());
    }
    return {};
}

void Host::showMessageBoxes() {
    if (isInteractive()) {
        // A recorded session writes a failure report for every assertion.
        const std::string sentence = recording_
                                         ? "Something went wrong; a report was saved."
                                         : "Something went wrong; the details are in the log.";
        messageBoxSink_ = std::make_unique<SdlMessageBoxSink>(assertionTitle_, sentence);
        engine::MessageBoxes::addSink(messageBoxSink_.get());
    }
}

void Host::restoreWindow() {
    engine::RenderBackend* backend = engine::Director::getInstance()->getBackend();
    if (!isInteractive() || !backend || !backend->canBeFullscreen())
        return;
    const std::optional<WindowSettings> kept = WindowSettings::load(dataDir_);
    if (!kept)
        return;
    if (!options_.windowSizeGiven)
        backend->setShownSize(kept->size);
    if (kept->fullscreen)
        backend->setFullscreen(true);
}

void Host::keepWindow() {
    engine::RenderBackend* backend = engine::Director::getInstance()->getBackend();
    if (!isInteractive() || !backend || !backend->canBeFullscreen())
        return;
    WindowSettings settings = WindowSettings::load(dataDir_).value_or(WindowSettings{});
    settings.fullscreen = backend->isFullscreen();
    // Fullscreen covers the desktop: the size to come back to is the one kept before.
    if (!settings.fullscreen)
        settings.size = backend->shownSize();
    std::string error;
    if (!settings.save(dataDir_, error))
        engine::log("Host Waring : the window's settings are not kept: %s", error.c_str());
}

void Host::shutDownEngine() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setBackend(nullptr);
    engine::AudioEngine::getInstance()->end();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    if (messageBoxSink_) {
        engine::MessageBoxes::removeSink(messageBoxSink_.get());
        messageBoxSink_.reset();
    }
}

int Host::run(const ApplicationFactory& makeApplication) {
    const QuitSignals quitSignals;
    std::unique_ptr<FileLogSink> logFile;
    if (!options_.logPath.empty()) {
        std::string error;
        logFile = FileLogSink::open(options_.logPath, error);
        if (!logFile) {
            err_ << "embervale: " << error << '\n';
            return kExitUsage;
        }
    }
    const LogRoute route(logFile.get(), options_.quiet || logFile);
    return runWithLogRouted(makeApplication);
}

int Host::runWithLogRouted(const ApplicationFactory& makeApplication) {
    switch (options_.mode) {
        case RunMode::CheckContent:
            return runContentCheck(
                absolutePath(options_.resourcesDir.empty() ? EMBERVALE_DEFAULT_RESOURCES
                                                           : options_.resourcesDir),
                out_, err_);
        case RunMode::ReplayReport:
            return replayReport(makeApplication);
        default:
            return runSession(makeApplication);
    }
}

int Host::replayReport(const ApplicationFactory& makeApplication) {
    ReportReplay replay(options_, assertionTitle_, out_, err_);
    return replay.run([this, &makeApplication](const HostOptions& session) {
        options_ = session;
        return runSession(makeApplication);
    });
}

std::string Host::startRecording() {
    const bool asked = !options_.recordPath.empty();
    std::string path = options_.recordPath;
    std::string error;
    if (!asked && isInteractive() && !options_.noRecord) {
        path = RecordingFolder((fs::path(dataDir_) / "recordings").string())
                   .startSession(std::time(nullptr), error);
    }
    if (!path.empty()) {
        const SessionRecording::Settings settings{
            path, dataDir_, resourcesDir_, options_.windowSize, assertionTitle_, edgeOf_};
        recording_ = SessionRecording::start(settings, pacer_->clock(), error);
    }
    // The player did not ask for the window's own recording: without it the game still plays.
    if (!asked && !error.empty()) {
        engine::log("Host Waring : the session is not recorded: %s", error.c_str());
        return {};
    }
    return error;
}

void Host::finishRecording() {
    if (recording_)
        recording_->finish(finalExpectations_ ? finalExpectations_() : std::vector<std::string>{});
}

int Host::runSession(const ApplicationFactory& makeApplication) {
    // The whole script is read before the engine starts, so a bad one costs nothing.
    Script script;
    const bool scripted = !options_.scriptPath.empty();
    if (scripted) {
        script = ScriptParser(commands_).parseFile(options_.scriptPath);
        if (!script.ok())
            return ScriptDriver::reportParseErrors(script, out_, err_);
    }
    if (scripted && !takeCarriedSaves())
        return kExitUsage;
    if (std::string error = prepareFiles(); !error.empty()) {
        err_ << "embervale: " << error << '\n';
        return kExitUsage;
    }
    int exitCode = kExitOk;
    if (std::string error = prepareEngine(exitCode); !error.empty()) {
        err_ << "embervale: " << error << '\n';
        shutDownEngine();
        return exitCode;
    }
    if (std::string error = prepareDataFolder(); !error.empty()) {
        err_ << "embervale: " << error << '\n';
        shutDownEngine();
        return kExitUsage;
    }
    // Before the application starts, so the report's saves are those the session began with.
    if (std::string error = startRecording(); !error.empty()) {
        err_ << "embervale: " << error << '\n';
        shutDownEngine();
        return kExitUsage;
    }
    // After the recording's failure report: an assertion is on disk before its box waits for
    // the player.
    showMessageBoxes();
    restoreWindow();
    const int verdict = launchAndRun(makeApplication, scripted ? &script : nullptr);
    shutDownEngine();
    recording_.reset();
    removeTemporaryDataFolder();
    return verdict;
}

int Host::launchAndRun(const ApplicationFactory& makeApplication, const Script* script) {
    std::unique_ptr<engine::Application> application =
        makeApplication ? makeApplication() : nullptr;
    if (!application) {
        err_ << "embervale: no application to run\n";
        return kExitFailure;
    }
    if (!application->run()) {
        err_ << "embervale: the application did not finish launching\n";
        engine::Director::getInstance()->reset();
        return kExitFailure;
    }
    int verdict = kExitOk;
    {
        HostLoop loop(*application, *pacer_, keys_);
        loop.setFrameHooks(&frameHooks_);
        loop.setBusyChecks(&busyChecks_);
        loop.setRecorder(recording_ ? &recording_->recorder() : nullptr);
        if (loopRunner_) {
            verdict = loopRunner_(loop, commands_);
        } else if (options_.monkeySeed) {
            MonkeyOptions monkey{*options_.monkeySeed, options_.monkeyEvents, {}};
            verdict = Monkey(commands_, monkey, out_, err_).run(loop);
        } else if (script) {
            verdict = ScriptDriver(out_, err_, options_.screenshotDir).run(*script, loop);
        } else {
            runInteractive(loop);
        }
        // While the game's scenes still stand: the expectations read them. The save on
        // quitting below belongs to no session the recording replays.
        finishRecording();
        // Closing the window or a SIGTERM/SIGINT keeps the player's progress: the same save
        // as going to the background, before the scenes go. Also when the window had lost
        // the focus already: what happened since then is saved too.
        if (loop.isQuitRequested())
            loop.enterBackground();
    }
    // While the window is still there.
    keepWindow();
    // The scenes go before the application that built them.
    engine::Director::getInstance()->reset();
    application.reset();
    return verdict;
}

void Host::runInteractive(HostLoop& loop) {
    while (loop.runFrame()) {
    }
    loop.touches().cancelAll();
}

int Host::main(int argc, const char* const* argv, const ApplicationFactory& makeApplication,
               const std::function<void(Host&)>& configure) {
    const std::string program =
        argc > 0 && argv[0] ? fs::path(argv[0]).filename().string() : std::string("embervale");
    HostOptionParser parser;
    const HostOptionParser::Result parsed = parser.parse(argc, argv);
    if (!parsed.ok()) {
        std::cerr << program << ": " << parsed.error << "\n\n" << parser.usage(program);
        return kExitUsage;
    }
    Host host(parsed.options);
    if (configure)
        configure(host);
    if (parsed.options.mode == RunMode::Help) {
        std::cout << parser.usage(program)
                  << hostHelpDetails(host.keyHandlers(),
                                     absolutePath(DataDirectory::defaultPathFromEnvironment()));
        return kExitOk;
    }
    return host.run(makeApplication);
}

}  // namespace host
