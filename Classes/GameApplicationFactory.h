#pragma once

#include <memory>

#include "engine/application.h"

// Builds the game's application object, the receiver of the launch, background and foreground
// events. Hosts (the JNI library, the desktop host) create exactly one through this.
std::unique_ptr<engine::Application> createGameApplication();
