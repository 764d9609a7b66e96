#include <memory>

#include "host/core/Host.h"

// The executable plays the game when the game library is linked in; a build of the hosts
// without the game (no Classes/ sources) still runs the demo application.
#if __has_include("GameApplicationFactory.h")
#include <SDL_keycode.h>

#include "GameApplicationFactory.h"
#include "GameAssert.h"
#include "GameDirector.h"
#include "LoadingLayer.h"
#include "PlatformBridge.h"
#include "TexturePreLoad.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "host/core/ContentCheck.h"
#include "host/explorer/Explorer.h"
#include "host/game/AutosaveHook.h"
#include "host/game/DesktopBridge.h"
#include "host/game/GameInvariants.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/GameState.h"
#include "host/game/GameTouchEdges.h"
#include "host/game/HintTable.h"
#include "host/game/LiveReload.h"
#include "host/game/OutlineOverlay.h"

namespace {

// The game reaches the platform (server, browser) through the desktop bridge; with --server it
// speaks to that game server, otherwise the login is logged and dropped.
std::unique_ptr<DesktopBridge> makeDesktopBridge(const std::string& server) {
    if (const auto endpoint = DesktopBridge::parseEndpoint(server))
        return std::make_unique<DesktopBridge>(*endpoint);
    return std::make_unique<DesktopBridge>();
}

// A loading screen counts as work under way from the moment it shows, also in the half second
// before it starts its loads, so `settle` at launch waits for the game to appear.
bool isLoadingScreenShown() {
    if (TexturePreLoad::getInstance()->isBusy())
        return true;
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene)
        return false;
    for (const engine::Node* child : scene->getChildren())
        if (dynamic_cast<const LoadingLayer*>(child))
            return true;
    return false;
}

// Everything the game adds to a host: its script commands (with the invariant checks), keys,
// platform bridge and the loading screen as work under way.
void configureGame(host::Host& host, std::unique_ptr<DesktopBridge>& bridge,
                   std::unique_ptr<host::GameInvariants>& invariants,
                   std::unique_ptr<host::LiveReload>& reload) {
    host::registerGameScriptCommands(host.scriptCommands());
    invariants = std::make_unique<host::GameInvariants>();
    invariants->registerCommands(host.scriptCommands());
    host::OutlineOverlay::registerKeys(host.keyHandlers());
    host.keyHandlers().add(SDLK_ESCAPE, "pause the game, or close the panel shown last",
                           [] { GameDirector::getDirector()->onBackPressed(); });
    host.keyHandlers().add('l', "show the last lines of the message bar (again: close them)",
                           [] { GameDirector::getDirector()->toggleMessageLog(); });
    bridge = makeDesktopBridge(host.options().server);
    bridge->setBrowserEnabled(!host.options().headless);
    PlatformBridge::setCurrent(bridge.get());
    host.addFrameHook([&bridge] { bridge->drainReceived(); });
    host.addBusyCheck(isLoadingScreenShown);
    host.setFinalExpectations(
        [] { return host::recordingExpectations(host::GameState::capture()); });
    host.setAssertionTitle(GameAssert::kTitle);
    host.setTouchEdges(host::gameTouchEdge);
    host::registerHints(host);
    host::registerAutosave(host);
    host.setContentRequirement(host::unplayableContent);
    if (!host.options().watchDir.empty())
        reload = std::make_unique<host::LiveReload>(host.options().watchDir, isLoadingScreenShown);
    host::LiveReload::install(host, reload.get());
}

// One game in this process, driven by `runner` once launched (the explorer's processes).
int runGame(const host::HostOptions& options, const host::Host::LoopRunner& runner) {
    std::unique_ptr<DesktopBridge> bridge;
    std::unique_ptr<host::GameInvariants> invariants;
    std::unique_ptr<host::LiveReload> reload;
    host::Host host(options);
    configureGame(host, bridge, invariants, reload);
    host.setLoopRunner(runner);
    const int verdict = host.run([] { return createGameApplication(); });
    PlatformBridge::setCurrent(nullptr);
    return verdict;
}

// --explore and --hint run the game in processes of their own instead of one host.
bool runsOnItsOwn(int argc, char** argv, int& verdict) {
    host::HostOptionParser parser;
    const host::HostOptionParser::Result parsed = parser.parse(argc, argv);
    if (!parsed.ok())
        return false;
    // The explorer and its hints read the story in English, the language of the allow-list
    // and of the hint table, whatever the machine's language.
    if (parsed.options.mode == host::RunMode::Explore || parsed.options.mode == host::RunMode::Hint)
        engine::Application::setCurrentLanguage(engine::LanguageType::English);
    if (parsed.options.mode == host::RunMode::Explore) {
        verdict = host::explorer::runExplorer(parsed.options, runGame, std::cout, std::cerr);
        return true;
    }
    if (parsed.options.mode == host::RunMode::Hint) {
        verdict = host::explorer::printHint(parsed.options, runGame, std::cout, std::cerr);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int verdict = 0;
    if (runsOnItsOwn(argc, argv, verdict))
        return verdict;
    std::unique_ptr<DesktopBridge> bridge;
    std::unique_ptr<host::GameInvariants> invariants;
    std::unique_ptr<host::LiveReload> reload;
    verdict = host::Host::main(
        argc, argv, [] { return createGameApplication(); },
        [&bridge, &invariants, &reload](host::Host& host) {
            configureGame(host, bridge, invariants, reload);
        });
    PlatformBridge::setCurrent(nullptr);
    return verdict;
}
#else
#include "host/core/DemoApplication.h"

int main(int argc, char** argv) {
    return host::Host::main(argc, argv, [] { return std::make_unique<host::DemoApplication>(); });
}
#endif
