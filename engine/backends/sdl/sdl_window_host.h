#pragma once

#include <string>

#include "sdl/sdl_window.h"

namespace engine {

// What a render backend that draws into an SdlWindow answers through the window: it is
// interactive, waits for events, shows message boxes, goes fullscreen and changes size.
// `Base` is the backend that draws; the derived backend opens `window_` in its init.
template <class Base>
class SdlWindowHost : public Base {
  public:
    void waitForEvents(double seconds) override { SdlWindow::waitForEvents(seconds); }
    bool isInteractive() const override { return true; }
    bool lacksDisplay() const override { return window_.lacksDisplay(); }
    bool showMessageBox(const std::string& text, const std::string& title) override {
        return window_.showMessageBox(text, title);
    }
    bool canBeFullscreen() const override { return window_.window() != nullptr; }
    bool isFullscreen() const override { return window_.isFullscreen(); }
    bool setFullscreen(bool fullscreen) override { return window_.setFullscreen(fullscreen); }
    Size shownSize() const override { return window_.shownSize(); }
    bool setShownSize(const Size& size) override { return window_.setShownSize(size); }

  protected:
    SdlWindow window_;
};

}  // namespace engine
