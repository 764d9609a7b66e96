#pragma once

namespace engine {

// Device languages the engine reports (the platform's language codes).
enum class LanguageType {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Russian = 6,
    Other = 7,
};

// The application object the host runs. One exists at a time; the host (or the JNI renderer)
// creates it, calls run() once, then drives frames and the background / foreground events.
class Application {
  public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    // The platform's back key (a phone's back button or gesture); ignored unless the
    // application answers it.
    virtual void didPressBack() {}
    // The view took another size (a window resized or made fullscreen); the director's window
    // size is the new one already, so the application can lay its screen out again.
    virtual void didChangeViewSize() {}

    // Reports that launching has finished (calls didFinishLaunching); true on success.
    bool run();

    // The device language: from the system locale, unless set (tests, the host's option).
    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(LanguageType language);
    static void resetCurrentLanguage();
};

}  // namespace engine
