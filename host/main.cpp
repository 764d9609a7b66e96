#include <memory>

#include "Host.h"

// The executable plays the game when the game library is linked in; a build of the hosts
// without the game (no Classes/ sources) still runs the demo application.
#if __has_include("GameApplicationFactory.h")
#include "GameApplicationFactory.h"
#include "GameScriptCommands.h"
#include "OutlineOverlay.h"

int main(int argc, char** argv) {
    return host::Host::main(
        argc, argv, [] { return createGameApplication(); },
        [](host::Host& host) {
            host::registerGameScriptCommands(host.scriptCommands());
            host::OutlineOverlay::registerKeys(host.keyHandlers());
        });
}
#else
#include "DemoApplication.h"

int main(int argc, char** argv) {
    return host::Host::main(argc, argv, [] { return std::make_unique<host::DemoApplication>(); });
}
#endif
