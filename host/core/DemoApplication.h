#pragma once

#include "engine/application.h"

namespace host {

// A small stand-in application that shows the host working: a coloured background, a few
// tiles and labels sliding in, and a layer that logs every touch it receives in GL points.
class DemoApplication : public engine::Application {
  public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};

}  // namespace host
