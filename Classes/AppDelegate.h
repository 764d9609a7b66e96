#pragma once

#include "engine/application.h"

// The game's application object: starts the launch loading screen once launching has finished,
// saves the game whenever the application goes to the background, and brings rendering and
// sound back before it returns to the foreground.
class AppDelegate : public engine::Application {
  public:
    AppDelegate();
    // Finishes the saves under way and shuts the audio engine down.
    ~AppDelegate() override;

    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    // Hands the back key to the game director.
    void didPressBack() override;
    // Lays the game's screen out for the window's new size.
    void didChangeViewSize() override;

  private:
    // Whether a game (or the main menu) is on screen, so that leaving would have something to
    // save; false while the launch loading screen still runs.
    static bool hasGameOnScreen();
};
