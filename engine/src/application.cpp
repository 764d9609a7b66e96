/*
 * Keeps a pointer to the current application object and works out which language the program
 * should report. A language set by hand wins; otherwise each query reads the locale variables
 * again and maps the first two letters of the result. Pointer and override are plain file-level
 * variables with no locking.
 */
#include "engine/application.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace engine {

namespace {

Application* g_application = nullptr;
std::optional<LanguageType> g_languageOverride;

// The locale in force for messages, by POSIX precedence.
std::string systemLocale() {
    // An empty variable counts as unset, so an empty LC_ALL with LANG=fr_FR.UTF-8 still leads to
    // French.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

LanguageType languageFromLocale(const std::string& locale) {
    const std::string code = locale.substr(0, 2);
    if (locale.empty() || locale == "C" || locale == "POSIX" || code == "en") {
        return LanguageType::English;
    }
    if (code == "zh")
        return LanguageType::Chinese;
    if (code == "fr")
        return LanguageType::French;
    if (code == "it")
        return LanguageType::Italian;
    if (code == "de")
        return LanguageType::German;
    if (code == "es")
        return LanguageType::Spanish;
    if (code == "ru")
        return LanguageType::Russian;
    return LanguageType::Other;
}

}  // namespace

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // Only the registered object clears the pointer. If a second application was built later,
    // destroying the first leaves the second one registered.
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

bool Application::run() {
    return didFinishLaunching();
}

LanguageType Application::getCurrentLanguage() {
    if (g_languageOverride)
        return *g_languageOverride;
    return languageFromLocale(systemLocale());
}

void Application::setCurrentLanguage(LanguageType language) {
    g_languageOverride = language;
}

void Application::resetCurrentLanguage() {
    g_languageOverride.reset();
}

}  // namespace engine
