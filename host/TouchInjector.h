#pragma once

#include "engine/touch_injector.h"

namespace host {

// The engine's finger tracking, shared with the phone's Java view.
using TouchInjector = engine::TouchInjector;

}  // namespace host
