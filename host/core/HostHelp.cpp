/*
 * Writes the part of the help text that follows the option list. The key registry's entries are
 * first merged into one line per description, then laid out in a padded column, followed by the
 * data folder, the script reference and the exit codes. Nothing is kept between calls, so the text
 * reflects the registry as it stands when asked.
 */
#include "host/core/HostHelp.h"

#include <SDL_keyboard.h>

#include <sstream>
#include <vector>

#ifndef EMBERVALE_AUTOMATION_DOC
// The build may define this path itself; the relative one serves only when it does not.
#define EMBERVALE_AUTOMATION_DOC "docs/automation.md"
#endif

namespace host {

namespace {

// Keys that share one description are listed together: "F2, O  outline ...".
std::vector<std::pair<std::string, std::string>> keysByDescription(const KeyHandlerRegistry& keys) {
    // A vector rather than a map, so lines stay in the order in which their descriptions first
    // appear in the registry.
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& entry : keys.entries()) {
        // Copied into a string at once, because SDL only keeps the returned name valid until the
        // next call.
        const std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(entry.keycode));
        auto same = lines.begin();
        while (same != lines.end() && same->second != entry.description)
            ++same;
        if (same == lines.end())
            lines.emplace_back(name, entry.description);
        else
            same->first += ", " + name;
    }
    return lines;
}

// Pads but never cuts: "F11, Alt+Enter" has 14 characters and gets 14 spaces at width 28, while a
// longer key list stays whole and pushes its description to the right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

}  // namespace

std::string automationDocPath() {
    return EMBERVALE_AUTOMATION_DOC;
}

std::string hostHelpDetails(const KeyHandlerRegistry& keys, const std::string& defaultDataDir) {
    std::ostringstream out;
    const auto keyLines = keysByDescription(keys);
    out << "\nKeys in the window:\n";
    // The window's own, whatever plays in it.
    out << "  " << padded("F11, Alt+Enter", 28) << " fullscreen on and off (the window keeps\n"
        << "  " << padded("", 28) << " its size and fullscreen for the next start)\n";
    for (const auto& [names, description] : keyLines)
        out << "  " << padded(names, 28) << ' ' << description << '\n';
    // The exit codes are typed out here, not taken from Host's kExit constants, so a change to
    // those must be repeated in this text.
    out << "\nData folder (saves and settings): " << defaultDataDir << "\n"
        << "  (the default; --data-dir DIR chooses another)\n"
        << "  recordings/ holds the window's last five sessions as scripts, reports/ a report\n"
        << "  for every assertion or crash: send that folder with a bug report\n"
        << "\nScripts: the script language is described in\n  " << automationDocPath() << "\n"
        << "\nExit codes:\n"
        << "  0  the game ended (window closed, Bag > Exit, SIGTERM, SIGINT: all save first)\n"
        << "     or the script passed\n"
        << "  1  a script line failed or was cut short, the game could not start, or the\n"
        << "     failure of a report given to --replay-report happened again\n"
        << "  2  a wrong command line, an unreadable script, an unusable data folder or log\n"
        << "     file, or no display for the window\n";
    return out.str();
}

}  // namespace host
